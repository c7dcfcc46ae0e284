#pragma once

#include "tools/Context.h"

namespace tools::harvest {

// Menu option 2 ("Log stripper"): converts the send log, adds its successful sends to MASTER.FIL,
// sorts it and removes duplicates. Returns after its closing prompt; the shell then shows the exit
// screen.
void run(Context& ctx);

}  // namespace tools::harvest
