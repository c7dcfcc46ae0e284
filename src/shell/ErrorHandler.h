// The one error handler: turns a failure into its message on the red error
// screen and decides whether the program ends, restarts at the main screen,
// or (the report's end of data) lets the report finish normally.
#pragma once

#include <string>

#include "console/Console.h"
#include "console/Failure.h"

namespace shell {

enum class Outcome {
  restart,      // the user pressed Y at the restart prompt
  end_program,  // the program ends (exit status 1)
  report_end,   // the report printer continues at its normal end
};

// The message the handler prints for a failure ("" for the report's end).
std::string failure_message(const console::Failure& failure);

// Handle a failure on the console: red screen, two beeps, message, then the
// restart prompt (waits for Y or y) or the end. Returns what follows.
Outcome handle_failure(console::Console& con, const console::Failure& failure);

}  // namespace shell
