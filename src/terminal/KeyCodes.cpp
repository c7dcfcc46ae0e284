// KEY_* codes to named keys. The keypad's corner keys (A1, A3, C1, C3)
// act as Home, Page Up, End and Page Down.
#include "terminal/KeyCodes.h"

#include "terminal/Curses.h"

namespace terminal {

std::optional<NamedKey> named_key(std::wint_t code) {
  switch (code) {
    case KEY_BACKSPACE:
      return NamedKey::backspace;
    case KEY_ENTER:
      return NamedKey::enter;
    case KEY_BTAB:
      return NamedKey::back_tab;
    case KEY_UP:
      return NamedKey::up;
    case KEY_DOWN:
      return NamedKey::down;
    case KEY_LEFT:
      return NamedKey::left;
    case KEY_RIGHT:
      return NamedKey::right;
    case KEY_HOME:
    case KEY_A1:
      return NamedKey::home;
    case KEY_END:
    case KEY_C1:
      return NamedKey::end;
    case KEY_PPAGE:
    case KEY_A3:
      return NamedKey::page_up;
    case KEY_NPAGE:
    case KEY_C3:
      return NamedKey::page_down;
    case KEY_IC:
      return NamedKey::insert;
    case KEY_DC:
      return NamedKey::delete_key;
    default:
      break;
  }
  if (code >= static_cast<std::wint_t>(KEY_F(1)) && code <= static_cast<std::wint_t>(KEY_F(12))) {
    return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) +
                                 static_cast<int>(code - static_cast<std::wint_t>(KEY_F(1))));
  }
  return std::nullopt;
}

}  // namespace terminal
