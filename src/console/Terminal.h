// What the console needs of a terminal: draw the model, read a key, beep.
// Two implementations: terminal/NcursesTerminal (real terminals) and
// HeadlessTerminal (tests and benchmarks).
#pragma once

#include <cstdint>
#include <optional>

namespace console {

class Screen;

// One keystroke as the key poll sees it: a character code, or 0 and a PC
// scan code for keys without a character (F1 is {0, 59}).
struct Key {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  bool operator==(const Key&) const = default;

  // The key that types `c`.
  static constexpr Key of(char c) { return Key{static_cast<std::uint8_t>(c), 0}; }
  // True for the letter `upper` in either case.
  constexpr bool is_letter(char upper) const {
    return ch == static_cast<std::uint8_t>(upper) ||
           ch == static_cast<std::uint8_t>(upper - 'A' + 'a');
  }
};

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
