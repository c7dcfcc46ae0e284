// What the console needs of a terminal: draw the model, read a key, beep.
// Its implementations: terminal/NcursesTerminal (real terminals) and
// tests/support/HeadlessTerminal (tests, benchmarks and fuzzers); a command
// has its own that shows nothing (shell/Commands.cpp).
#pragma once

#include <optional>

#include "console/Key.h"

namespace console {

class Screen;

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Bring what the terminal shows up to date with the model.
  virtual void draw(const Screen& screen) = 0;
  // The next keystroke: timeout_ms 0 polls, negative waits for one.
  // Returns nothing when none came in time.
  virtual std::optional<Key> read_key(int timeout_ms) = 0;
  // Sound one tone (the caller keeps the tone queue's timing).
  virtual void beep() = 0;
  // True once after the user asked to break the program (Ctrl-C).
  virtual bool take_break_request() { return false; }
  // Once after a signal that must end the program arrived (SIGTERM,
  // SIGHUP, ...): its number; 0 when none is pending.
  virtual int take_end_signal() { return 0; }
};

}  // namespace console
