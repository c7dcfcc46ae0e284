// The PC character set (code page 437) as glyphs: every byte of a screen
// cell is shown as a visible character, never as a control code. Bytes 1-31
// and 127 are the PC's pictographs (byte 27 is the arrow "←", not ESC),
// byte 0 shows as a space.
//
// Three views of a byte, used by the terminal backend:
//  - its Unicode character, for UTF-8 terminals;
//  - its line-drawing role, for terminals whose only graphics are the
//    terminfo alternate character set (double lines fall back to single);
//  - a printable ASCII stand-in, for everything else.
#pragma once

#include <cstdint>
#include <optional>

namespace terminal {

// The Unicode character of a CP437 byte (never a control character).
char32_t cp437_to_unicode(std::uint8_t byte);

// The CP437 byte 128-255 for a typed non-ASCII character, or nothing when
// the character set has none.
std::optional<std::uint8_t> cp437_from_unicode(char32_t ch);

// Line-drawing and symbol roles the terminfo alternate character set has.
// clang-format off
enum class LineGlyph {
  none,
  hline, vline,
  upper_left, upper_right, lower_left, lower_right,
  ltee, rtee, btee, ttee, plus,  // ├ ┤ ┴ ┬ ┼
  block, checkerboard, board,
  bullet, diamond, degree, plus_minus, less_equal, greater_equal, pi, sterling,
  arrow_left, arrow_right, arrow_up, arrow_down,
};
// clang-format on

// The line-drawing role of a byte, or LineGlyph::none.
LineGlyph cp437_line_glyph(std::uint8_t byte);

// A printable ASCII character (32-126) that stands in for a byte.
char cp437_ascii(std::uint8_t byte);

}  // namespace terminal
