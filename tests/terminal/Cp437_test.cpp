#include "terminal/Cp437.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// No byte of a cell can reach the terminal as a control code or part of an
// escape sequence: every glyph is a visible character or a blank.
TEST(Cp437, EveryByteIsAVisibleCharacter) {
  for (int b = 0; b < 256; ++b) {
    const char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(b));
    EXPECT_FALSE(is_control(u)) << "byte " << b;
    EXPECT_FALSE(u >= 0xD800 && u <= 0xDFFF) << "byte " << b;
    const char a = cp437_ascii(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(a >= 0x20 && a <= 0x7E) << "byte " << b;
  }
}

// The low bytes are the PC pictographs: ESC (27) is the left arrow.
TEST(Cp437, LowBytesArePictographs) {
  const struct {
    std::uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {0, U' '},  {1, U'☺'},  {2, U'☻'},   {3, U'♥'},  {7, U'•'},   {8, U'◘'},
      {9, U'○'},  {10, U'◙'}, {13, U'♪'},  {16, U'►'}, {24, U'↑'},  {26, U'→'},
      {27, U'←'}, {31, U'▼'}, {127, U'⌂'}, {65, U'A'}, {126, U'~'},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437_to_unicode(c.byte), c.glyph) << int(c.byte);
}

// Lines, blocks and letters of the upper half land where the PC has them.
TEST(Cp437, UpperHalf) {
  const struct {
    std::uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {0x80, U'Ç'}, {0x81, U'ü'}, {0x82, U'é'}, {0x9C, U'£'}, {0xB0, U'░'}, {0xB1, U'▒'},
      {0xB2, U'▓'}, {0xB3, U'│'}, {0xBA, U'║'}, {0xBF, U'┐'}, {0xC0, U'└'}, {0xC4, U'─'},
      {0xC5, U'┼'}, {0xCD, U'═'}, {0xD9, U'┘'}, {0xDA, U'┌'}, {0xDB, U'█'}, {0xDC, U'▄'},
      {0xDF, U'▀'}, {0xE1, U'ß'}, {0xE3, U'π'}, {0xF8, U'°'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437_to_unicode(c.byte), c.glyph) << int(c.byte);
}

// Typed characters come back as the byte that shows them, and only upper-half
// bytes are ever produced (a typed smiley never becomes a control code).
TEST(Cp437, TypedCharactersRoundTrip) {
  for (int b = 0x80; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(cp437_from_unicode(cp437_to_unicode(byte)), byte) << b;
  }
  EXPECT_EQ(cp437_from_unicode(U'é'), 0x82);
  EXPECT_EQ(cp437_from_unicode(U'£'), 0x9C);
  EXPECT_EQ(cp437_from_unicode(U'ü'), 0x81);
  EXPECT_EQ(cp437_from_unicode(U'β'), 0xE1);
  EXPECT_EQ(cp437_from_unicode(U'☺'), std::nullopt);
  EXPECT_EQ(cp437_from_unicode(U'€'), std::nullopt);
  EXPECT_EQ(cp437_from_unicode(U'A'), std::nullopt);
  EXPECT_EQ(cp437_from_unicode(0x9B), std::nullopt);  // C1 control CSI
}

// Without Unicode, the main screen's frame pieces still draw as lines, and
// the rest has a readable stand-in.
TEST(Cp437, FallbacksForTerminalsWithoutUnicode) {
  EXPECT_EQ(cp437_line_glyph(0xDA), LineGlyph::upper_left);
  EXPECT_EQ(cp437_line_glyph(0xBF), LineGlyph::upper_right);
  EXPECT_EQ(cp437_line_glyph(0xC0), LineGlyph::lower_left);
  EXPECT_EQ(cp437_line_glyph(0xD9), LineGlyph::lower_right);
  EXPECT_EQ(cp437_line_glyph(0xC4), LineGlyph::hline);
  EXPECT_EQ(cp437_line_glyph(0xCD), LineGlyph::hline);
  EXPECT_EQ(cp437_line_glyph(0xB3), LineGlyph::vline);
  EXPECT_EQ(cp437_line_glyph(0xDB), LineGlyph::block);
  EXPECT_EQ(cp437_line_glyph(0xB1), LineGlyph::checkerboard);
  EXPECT_EQ(cp437_line_glyph(0x1B), LineGlyph::arrow_left);
  EXPECT_EQ(cp437_line_glyph('A'), LineGlyph::none);
  EXPECT_EQ(cp437_line_glyph(0x82), LineGlyph::none);

  EXPECT_EQ(cp437_ascii(0x82), 'e');
  EXPECT_EQ(cp437_ascii(0x9A), 'U');
  EXPECT_EQ(cp437_ascii(0xCD), '=');
  EXPECT_EQ(cp437_ascii(0xBA), '|');
  EXPECT_EQ(cp437_ascii(0xC9), '+');
  EXPECT_EQ(cp437_ascii(0xDB), '#');
  EXPECT_EQ(cp437_ascii(0x1B), '<');
  EXPECT_EQ(cp437_ascii(0), ' ');
  EXPECT_EQ(cp437_ascii('q'), 'q');
}

}  // namespace
}  // namespace terminal
