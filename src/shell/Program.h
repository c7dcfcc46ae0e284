// Program entry, main screen and key loop, exit screen, and the restart
// after a failure.
#pragma once

#include <functional>

#include "console/Console.h"
#include "shell/MainScreen.h"
#include "tools/Context.h"
#include "tools/harvest/Harvester.h"

namespace shell {

// Program start: draws the main screen and runs the key loop, handing every
// failure to the error handler, until the program ends. Returns the exit
// status. (A headless script that runs out of keys lets ScriptExhausted out.)
// `harvest_source`: where option 2 reads its send records.
int run_program(tools::Context& ctx, const tools::harvest::LogSource& harvest_source = {});

// The exit screen: normal colours, "PRESS RETURN TO CONTINUE" on row 2, then
// the program ends (throws runtime::ProgramEnd with status 0).
[[noreturn]] void exit_screen(console::Console& con);

}  // namespace shell
