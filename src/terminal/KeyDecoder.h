// Turns what a terminal reads into the keystrokes the key poll returns.
//
// The terminal backend decodes known key sequences through terminfo and
// feeds this decoder either a character (Unicode) or a named key. The
// decoder gives PC keys: a character code, or 0 and the PC scan code.
//
// Escape handling never reads a clock: the backend reports a timeout when
// nothing more arrived within the escape delay. A lone ESC followed by that
// timeout is the Esc key; an ESC followed at once by more bytes is a
// sequence the terminal did not know (or Alt with a key), and the whole
// sequence is swallowed, so it never arrives as stray letters.
#pragma once

#include <cstdint>
#include <optional>

#include "console/Key.h"

namespace terminal {

// Keys the terminal reports by name rather than as characters.
// clang-format off
enum class NamedKey {
  backspace, enter, back_tab,
  up, down, left, right, home, end, page_up, page_down, insert, delete_key,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};
// clang-format on

// The PC key for a named key.
console::Key pc_key(NamedKey key);

class KeyDecoder {
 public:
  // A character read from the terminal. Returns the key it makes, or
  // nothing (swallowed, or waiting for the rest of an escape sequence).
  std::optional<console::Key> character(char32_t ch);
  // A key the terminal decoded itself.
  std::optional<console::Key> named(NamedKey key);
  // Nothing more arrived within the escape delay.
  std::optional<console::Key> timeout();
  // True while an ESC or an escape sequence waits for more input; the
  // backend then waits at most the escape delay and calls timeout().
  bool pending() const { return state_ != State::idle; }

 private:
  enum class State { idle, escape, csi, ss3, string, string_escape };

  std::optional<console::Key> plain(char32_t ch);

  State state_ = State::idle;
};

}  // namespace terminal
