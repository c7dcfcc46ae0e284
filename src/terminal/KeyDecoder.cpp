// Escape sequence grammar followed when swallowing unknown sequences:
//   ESC [ params(0x30-0x3F) intermediates(0x20-0x2F) final(0x40-0x7E)   CSI
//   ESC O x                                                              SS3
//   ESC ] / P / _ / ^ / X ... BEL or ESC \                               strings
//   ESC x                                                                Alt + key
#include "terminal/KeyDecoder.h"

#include "terminal/Cp437.h"

namespace terminal {

namespace {

using console::Key;
namespace keys = console::keys;

constexpr char32_t kEsc = 27;

}  // namespace

Key pc_key(NamedKey key) {
  switch (key) {
    case NamedKey::backspace:
      return keys::kBackspace;
    case NamedKey::enter:
      return keys::kEnter;
    case NamedKey::back_tab:
      return keys::kBackTab;
    case NamedKey::up:
      return keys::kUp;
    case NamedKey::down:
      return keys::kDown;
    case NamedKey::left:
      return keys::kLeft;
    case NamedKey::right:
      return keys::kRight;
    case NamedKey::home:
      return keys::kHome;
    case NamedKey::end:
      return keys::kEnd;
    case NamedKey::page_up:
      return keys::kPageUp;
    case NamedKey::page_down:
      return keys::kPageDown;
    case NamedKey::insert:
      return keys::kInsert;
    case NamedKey::delete_key:
      return keys::kDelete;
    case NamedKey::f11:
      return keys::kF11;
    case NamedKey::f12:
      return keys::kF12;
    default:
      break;
  }
  const int n = static_cast<int>(key) - static_cast<int>(NamedKey::f1);
  return {0, static_cast<std::uint8_t>(keys::kF1.scan + n)};
}

std::optional<Key> KeyDecoder::character(char32_t ch) {
  switch (state_) {
    case State::idle:
      if (ch == kEsc) {
        state_ = State::escape;
        return std::nullopt;
      }
      return plain(ch);
    case State::escape:
      if (ch == kEsc) return keys::kEscape;  // the first ESC stood alone; the second starts anew
      if (ch == '[') {
        state_ = State::csi;
      } else if (ch == 'O') {
        state_ = State::ss3;
      } else if (ch == ']' || ch == 'P' || ch == '_' || ch == '^' || ch == 'X') {
        state_ = State::string;
      } else {
        state_ = State::idle;  // Alt with a key: dropped
      }
      return std::nullopt;
    case State::csi:
      if (ch >= 0x20 && ch <= 0x3F) return std::nullopt;
      state_ = State::idle;
      if (ch >= 0x40 && ch <= 0x7E) return std::nullopt;
      return character(ch);  // the sequence broke off: this is a key of its own
    case State::ss3:
      state_ = State::idle;
      if (ch >= 0x20 && ch <= 0x7E) return std::nullopt;
      return character(ch);
    case State::string:
      if (ch == 7) state_ = State::idle;
      if (ch == kEsc) state_ = State::string_escape;
      return std::nullopt;
    case State::string_escape:
      state_ = ch == '\\' ? State::idle : State::string;
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Key> KeyDecoder::named(NamedKey key) {
  const State was = state_;
  state_ = State::idle;
  // A named key right after a lone ESC is Alt with that key: dropped.
  if (was == State::escape) return std::nullopt;
  return pc_key(key);
}

std::optional<Key> KeyDecoder::timeout() {
  const State was = state_;
  state_ = State::idle;
  if (was == State::escape) return keys::kEscape;
  return std::nullopt;
}

std::optional<Key> KeyDecoder::plain(char32_t ch) {
  if (ch == 8 || ch == 127) return keys::kBackspace;
  if (ch == 13 || ch == 10) return keys::kEnter;
  if (ch == 9) return keys::kTab;
  if (ch == 0) return Key{0, 3};  // Ctrl-@ as the PC reports it
  if (ch < 0x80) return Key{static_cast<std::uint8_t>(ch), 0};
  if (const auto byte = cp437_from_unicode(ch)) return Key{*byte, 0};
  return std::nullopt;
}

}  // namespace terminal
