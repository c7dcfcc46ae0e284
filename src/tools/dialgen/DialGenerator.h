#pragma once

#include "tools/Context.h"
#include "tools/dialgen/Generation.h"

namespace tools::dialgen {

// Menu option 1: asks for the fixed part, the range and the increment, and writes
// C:\TELDROP\FAXPHONE.LST.
Result run(Context& ctx);

}  // namespace tools::dialgen
