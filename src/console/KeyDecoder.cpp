// Escape sequence grammar followed when swallowing unknown sequences:
//   ESC [ params(0x30-0x3F) intermediates(0x20-0x2F) final(0x40-0x7E)   CSI
//   ESC O x                                                              SS3
//   ESC ] / P / _ / ^ / X ... BEL or ESC \                               strings
//   ESC x                                                                Alt + key
#include "console/KeyDecoder.h"

#include "console/Cp437.h"

namespace console {

namespace {

constexpr char32_t kEsc = 27;
constexpr Key kEscKey{27, 1};
constexpr Key kEnterKey{13, 28};
constexpr Key kBackspaceKey{8, 14};
constexpr Key kTabKey{9, 15};

}  // namespace

Key pc_key(NamedKey key) {
  switch (key) {
    case NamedKey::backspace:
      return kBackspaceKey;
    case NamedKey::enter:
      return kEnterKey;
    case NamedKey::back_tab:
      return {0, 15};
    case NamedKey::up:
      return {0, 72};
    case NamedKey::down:
      return {0, 80};
    case NamedKey::left:
      return {0, 75};
    case NamedKey::right:
      return {0, 77};
    case NamedKey::home:
      return {0, 71};
    case NamedKey::end:
      return {0, 79};
    case NamedKey::page_up:
      return {0, 73};
    case NamedKey::page_down:
      return {0, 81};
    case NamedKey::insert:
      return {0, 82};
    case NamedKey::delete_key:
      return {0, 83};
    // F11 and F12 came later on the PC and sit apart from F1-F10.
    case NamedKey::f11:
      return {0, 133};
    case NamedKey::f12:
      return {0, 134};
    default:
      break;
  }
  const int n = static_cast<int>(key) - static_cast<int>(NamedKey::f1);
  return {0, static_cast<std::uint8_t>(59 + n)};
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
      if (ch == kEsc) return kEscKey;  // the first ESC stood alone; the second starts anew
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
  if (was == State::escape) return kEscKey;
  return std::nullopt;
}

std::optional<Key> KeyDecoder::plain(char32_t ch) {
  if (ch == 8 || ch == 127) return kBackspaceKey;
  if (ch == 13 || ch == 10) return kEnterKey;
  if (ch == 9) return kTabKey;
  if (ch == 0) return Key{0, 3};  // Ctrl-@ as the PC reports it
  if (ch < 0x80) return Key{static_cast<std::uint8_t>(ch), 0};
  if (const auto byte = cp437_from_unicode(ch)) return Key{*byte, 0};
  return std::nullopt;
}

}  // namespace console
