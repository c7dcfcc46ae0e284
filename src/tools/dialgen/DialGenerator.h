#pragma once

#include "tools/Context.h"

namespace tools::dialgen {

// Menu option 1: asks for the fixed part, the range and the increment, and writes
// C:\TELDROP\FAXPHONE.LST.
void run(Context& ctx);

}  // namespace tools::dialgen
