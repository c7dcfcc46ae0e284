// The command-line front end: one tool run without the screen, for scripts
// and scheduled jobs. The tool's own code runs on a console whose terminal
// is never shown; its questions get the command line's answers, and the
// closing texts it returns (the same texts the screen shows) become lines
// of plain text.
//
// The send command has no screen: it prints one line per submitted job and
// its count (or, with --dry-run, the sendfax command lines).
//
// Standard output gets the tool's closing texts (without per-record lines,
// progress, questions or prompts) and a last line saying which file was
// written and how many entries, records and pages it holds, unless --quiet;
// standard error gets the error handler's message for a failure (status 1),
// the typed list's format stop (status 3), a refused dial answer (status 2),
// or the note that the drive is busy, naming its holder (once while
// waiting; status 75 when --wait's time is up). Nothing else is ever
// written to either: no escape sequence, no key is waited for.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "shell/Args.h"

namespace shell {

// Where a command learns about signals: the break request (Ctrl-C) and an
// end signal's number (0 when none), each taken once.
struct SignalHooks {
  std::function<bool()> take_break = [] { return false; };
  std::function<int()> take_end_signal = [] { return 0; };
};

// Run the command of `args`; its exit status.
int run_command(const Args& args, const SignalHooks& signals, std::ostream& out, std::ostream& err);

}  // namespace shell
