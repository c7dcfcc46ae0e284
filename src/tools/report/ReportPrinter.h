#pragma once

#include "tools/Context.h"

namespace tools::report {

// Menu option 5: writes C:\TELDROP\REPORT.TXT from MASTER.FIL.
void run(Context& ctx);

}  // namespace tools::report
