#pragma once

#include "tools/Context.h"

namespace tools::report {

// Menu option 5: writes C:\TELDROP\REPORT.TXT from MASTER.FIL.
void run(Context& ctx);

// The report's normal end when run() stopped because MASTER.FIL ran out in
// the middle of a record (its end of data): both files closed, REPORT.TXT
// put in place with what was written, the closing lines and the prompt.
void finish(Context& ctx);

}  // namespace tools::report
