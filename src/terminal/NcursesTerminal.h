// The terminal for real use: renders the screen model through ncurses
// (wide-character) and decodes keys into what the key poll returns.
#pragma once

#include <functional>

#include "console/Console.h"
#include "console/Terminal.h"

namespace terminal {

// Set up the real terminal, run `body` on it, and restore the terminal
// however the body ends (return, an exception, a signal), leaving the last
// screen drawn visible. Returns the body's exit status.
int run_in_terminal(const std::function<int(console::Terminal&)>& body);

}  // namespace terminal
