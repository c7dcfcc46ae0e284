#pragma once

#include <string>
#include <vector>

#include "tools/Context.h"

namespace tools::report {

// What a run of the report did.
struct Result {
  Written written;         // REPORT.TXT, its records and pages
  bool cut_short = false;  // MASTER.FIL's data ended inside a record
};

// Menu option 5: writes C:\TELDROP\REPORT.TXT from MASTER.FIL.
Result run(Context& ctx);

// The texts left on the screen at the end of a run, without the closing
// prompt: what a command prints. (The failure flash of a run cut short
// clears the first.)
std::vector<std::string> closing_texts(const Result& result);

}  // namespace tools::report
