#include "terminal/KeyDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace terminal {
namespace {

using namespace console;

// One read of the terminal: a character, a named key, or the escape delay
// passing with nothing read.
struct Timeout {};
using Read = std::variant<char32_t, NamedKey, Timeout>;

std::vector<Key> decode(const std::vector<Read>& reads) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (const Read& r : reads) {
    std::optional<Key> k;
    if (const auto* ch = std::get_if<char32_t>(&r)) k = decoder.character(*ch);
    if (const auto* named = std::get_if<NamedKey>(&r)) k = decoder.named(*named);
    if (std::holds_alternative<Timeout>(r)) k = decoder.timeout();
    if (k) keys.push_back(*k);
  }
  if (decoder.pending()) {
    if (auto k = decoder.timeout()) keys.push_back(*k);
  }
  return keys;
}

std::vector<Read> text(std::u32string_view s) {
  return {s.begin(), s.end()};
}

// Named keys give the PC's codes: 0 and the scan code, or the character of
// Backspace and Enter.
TEST(KeyDecoder, NamedKeys) {
  const struct {
    NamedKey key;
    Key pc;
  } cases[] = {
      {NamedKey::f1, {0, 59}},     {NamedKey::f10, {0, 68}},        {NamedKey::f11, {0, 133}},
      {NamedKey::f12, {0, 134}},   {NamedKey::up, {0, 72}},         {NamedKey::down, {0, 80}},
      {NamedKey::left, {0, 75}},   {NamedKey::right, {0, 77}},      {NamedKey::home, {0, 71}},
      {NamedKey::end, {0, 79}},    {NamedKey::page_up, {0, 73}},    {NamedKey::page_down, {0, 81}},
      {NamedKey::insert, {0, 82}}, {NamedKey::delete_key, {0, 83}}, {NamedKey::backspace, {8, 14}},
      {NamedKey::enter, {13, 28}}, {NamedKey::f5, {0, 63}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode({c.key}), std::vector<Key>{c.pc}) << static_cast<int>(c.key);
  }
}

// Characters: Backspace as 8 or 127, Enter as CR or LF, Tab, Ctrl letters,
// printable ASCII, and typed accents as their CP437 bytes.
TEST(KeyDecoder, Characters) {
  const struct {
    char32_t ch;
    std::vector<Key> keys;
  } cases[] = {
      {8, {{8, 14}}},      {127, {{8, 14}}},    {13, {{13, 28}}},  {10, {{13, 28}}},
      {9, {{9, 15}}},      {1, {{1, 0}}},       {25, {{25, 0}}},   {'y', {{'y', 0}}},
      {'Y', {{'Y', 0}}},   {' ', {{' ', 0}}},   {'~', {{'~', 0}}}, {U'é', {{0x82, 0}}},
      {U'£', {{0x9C, 0}}}, {U'ü', {{0x81, 0}}}, {U'€', {}},        {U'☺', {}},
      {0x85, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode({c.ch}), c.keys) << static_cast<int>(c.ch);
}

// A lone ESC is the Esc key once the escape delay has passed, and only then.
TEST(KeyDecoder, LoneEscapeIsEscKey) {
  KeyDecoder d;
  EXPECT_EQ(d.character(27), std::nullopt);
  EXPECT_TRUE(d.pending());
  EXPECT_EQ(d.timeout(), (Key{27, 1}));
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(d.character('6'), (Key{'6', 0}));
  EXPECT_EQ(decode({char32_t{27}, Timeout{}, char32_t{27}, Timeout{}}),
            (std::vector<Key>{{27, 1}, {27, 1}}));
}

// Sequences the terminal did not know never leak as letters; the key after
// them comes through.
TEST(KeyDecoder, UnknownSequencesAreSwallowed) {
  const struct {
    std::u32string input;
    std::vector<Key> keys;
  } cases[] = {
      {U"\x1b[1;5P6", {{'6', 0}}},              // Ctrl-F1 in xterm
      {U"\x1b[200~x", {{'x', 0}}},              // bracketed paste start
      {U"\x1b[?1;2cA", {{'A', 0}}},             // device attributes reply
      {U"\x1bOP1", {{'1', 0}}},                 // SS3 F1 when not in terminfo
      {U"\x1b]11;rgb:0/0/0\x07z", {{'z', 0}}},  // colour reply ended by BEL
      {U"\x1bP1$r0m\x1b\\q", {{'q', 0}}},       // string ended by ESC backslash
      {U"\x1bx2", {{'2', 0}}},                  // Alt-x
      {U"\x1b\x1b", {{27, 1}, {27, 1}}},        // two Esc presses
      {U"\x1b[12", {}},                         // broken off: dropped at the timeout
      {U"\x1b[1\r", {{13, 28}}},                // broken off by Enter
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(text(c.input)), c.keys);
  }
}

// Alt with a key the terminal named (ESC then an arrow) is dropped whole.
TEST(KeyDecoder, EscapeThenNamedKeyIsDropped) {
  EXPECT_EQ(decode({char32_t{27}, NamedKey::up, NamedKey::down}), (std::vector<Key>{{0, 80}}));
}

}  // namespace
}  // namespace terminal
