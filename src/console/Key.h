// Keystrokes as the key poll sees them: a character code, or 0 and the PC
// scan code for keys without a character. Every key value the program
// names is here.
#pragma once

#include <cstdint>

namespace console {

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

namespace keys {

// Keys with a character and a scan code.
inline constexpr Key kBackspace{8, 14};
inline constexpr Key kTab{9, 15};
inline constexpr Key kEnter{13, 28};
inline constexpr Key kEscape{27, 1};

// Keys without a character.
inline constexpr Key kBackTab{0, 15};
inline constexpr Key kF1{0, 59};  // F2-F10 follow on 60-68
inline constexpr Key kHome{0, 71};
inline constexpr Key kUp{0, 72};
inline constexpr Key kPageUp{0, 73};
inline constexpr Key kLeft{0, 75};
inline constexpr Key kRight{0, 77};
inline constexpr Key kEnd{0, 79};
inline constexpr Key kDown{0, 80};
inline constexpr Key kPageDown{0, 81};
inline constexpr Key kInsert{0, 82};
inline constexpr Key kDelete{0, 83};
// F11 and F12 came later on the PC and sit apart from F1-F10.
inline constexpr Key kF11{0, 133};
inline constexpr Key kF12{0, 134};

}  // namespace keys

}  // namespace console
