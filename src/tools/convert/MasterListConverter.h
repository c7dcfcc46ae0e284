#pragma once

#include "tools/Context.h"

namespace tools::convert {

// Menu option 3: turns C:\TELDROP\MASTER.FIL into C:\TELDROP\FAXPHONE.LST
// through WORKZ.FIL.
void run_master(Context& ctx);

}  // namespace tools::convert
