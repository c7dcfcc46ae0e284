#pragma once

#include <string>
#include <vector>

#include "tools/Context.h"

namespace tools::convert {

// Menu option 3: turns C:\TELDROP\MASTER.FIL into C:\TELDROP\FAXPHONE.LST
// through WORKZ.FIL. Returns FAXPHONE.LST and its entries.
Written run_master(Context& ctx);

// The texts left on the screen at the end of a run, in order, without the
// WORKING line and the closing prompt: what a command prints.
std::vector<std::string> master_closing_texts();

}  // namespace tools::convert
