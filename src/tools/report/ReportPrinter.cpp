#include "tools/report/ReportPrinter.h"

namespace tools::report {

void run(Context&) {}

}  // namespace tools::report
