// The menu: main screen and key loop, the exit screen, and the restart
// after a failure.
#pragma once

#include "tools/Context.h"
#include "tools/harvest/Harvester.h"

namespace shell {

// Draws the main screen and runs the key loop, handing every failure to the
// error handler, until an option or the error handler ends the program:
// its exit status. (A signal or the break request ends it by
// runtime::ProgramEnd, which the session catches.) `harvest_source`: where
// option 2 reads its send records.
int menu(tools::Context& ctx, const tools::harvest::LogSource& harvest_source = {});

}  // namespace shell
