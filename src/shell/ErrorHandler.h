// The one error handler: turns a failure into its message on the red error
// screen and decides whether the program ends or restarts at the main
// screen.
//
// A failure is matched first by its step (the named operations, each with
// its own message), then by its failure code, and otherwise gets the
// general "Unexpected Error" block, which ends the program.
#pragma once

#include <string>
#include <vector>

#include "runtime/Failure.h"
#include "tools/Context.h"

namespace shell {

enum class Outcome {
  restart,      // the user pressed Y at the restart prompt
  end_program,  // the program ends (exit status 1)
};

// Handle a failure on the console: the failure flash (red screen, magenta
// border, two beeps), the message, then the restart prompt (waits for Y or
// y) or the end. Returns what follows.
Outcome handle_failure(tools::Context& ctx, const runtime::Failure& failure);

// The error screen's text for a failure as lines (trailing blanks dropped):
// the message, then the general block where it shows.
std::vector<std::string> failure_lines(const runtime::Failure& failure);

}  // namespace shell
