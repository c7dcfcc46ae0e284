// Code page 437 tables. Rows of sixteen, byte value = row start + position.
#include "terminal/Cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace terminal {

namespace {

// clang-format off
constexpr std::array<char16_t, 256> kUnicode = {
    // 0x00: byte 0 shows blank; 1-31 are the PC pictographs, not controls.
    u' ', u'☺', u'☻', u'♥', u'♦', u'♣', u'♠', u'•', u'◘', u'○', u'◙', u'♂', u'♀', u'♪', u'♫', u'☼',
    u'►', u'◄', u'↕', u'‼', u'¶', u'§', u'▬', u'↨', u'↑', u'↓', u'→', u'←', u'∟', u'↔', u'▲', u'▼',
    u' ', u'!', u'"', u'#', u'$', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'@', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'[', u'\\', u']', u'^', u'_',
    u'`', u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    // 0x7F (DEL) is the house pictograph.
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'{', u'|', u'}', u'~', u'⌂',
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
    // 0xFF is the no-break space.
    u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u'\u00A0',
};
// clang-format on

// ASCII stand-ins: accented letters lose the accent, lines become - | + =,
// blocks and shades #.
constexpr char kAscii[] =
    " oo*****ooooo***"   // 0x00
    "><|!PS-|^v><L-^v"   // 0x10
    " !\"#$%&'()*+,-./"  // 0x20
    "0123456789:;<=>?"   // 0x30
    "@ABCDEFGHIJKLMNO"   // 0x40
    "PQRSTUVWXYZ[\\]^_"  // 0x50
    "`abcdefghijklmno"   // 0x60
    "pqrstuvwxyz{|}~?"   // 0x70: DEL's house shows as ?
    "CueaaaaceeeiiiAA"   // 0x80
    "E?\?ooouuyOUcLYPf"  // 0x90
    "aiounNao?--?\?!<>"  // 0xA0
    "###|++++++|+++++"   // 0xB0
    "++++-++++++++=++"   // 0xC0
    "+++++++++++#####"   // 0xD0
    "aBGpSsutFOOd8oen"   // 0xE0
    "=+><()/~o..vn2# ";  // 0xF0
static_assert(sizeof(kAscii) == 257, "one stand-in per byte");

using G = LineGlyph;

// clang-format off
constexpr std::pair<std::uint8_t, LineGlyph> kLineGlyphs[] = {
    {0x04, G::diamond}, {0x07, G::bullet}, {0x10, G::arrow_right}, {0x11, G::arrow_left},
    {0x18, G::arrow_up}, {0x19, G::arrow_down}, {0x1A, G::arrow_right}, {0x1B, G::arrow_left},
    {0x1E, G::arrow_up}, {0x1F, G::arrow_down}, {0x9C, G::sterling},
    // The three shades all look like the terminal's stipple.
    {0xB0, G::checkerboard}, {0xB1, G::checkerboard}, {0xB2, G::checkerboard},
    // Double and mixed lines fall back to the single-line pieces of the same shape.
    {0xB3, G::vline}, {0xB4, G::rtee}, {0xB5, G::rtee}, {0xB6, G::rtee},
    {0xB7, G::upper_right}, {0xB8, G::upper_right}, {0xB9, G::rtee}, {0xBA, G::vline},
    {0xBB, G::upper_right}, {0xBC, G::lower_right}, {0xBD, G::lower_right}, {0xBE, G::lower_right},
    {0xBF, G::upper_right}, {0xC0, G::lower_left}, {0xC1, G::btee}, {0xC2, G::ttee},
    {0xC3, G::ltee}, {0xC4, G::hline}, {0xC5, G::plus}, {0xC6, G::ltee}, {0xC7, G::ltee},
    {0xC8, G::lower_left}, {0xC9, G::upper_left}, {0xCA, G::btee}, {0xCB, G::ttee},
    {0xCC, G::ltee}, {0xCD, G::hline}, {0xCE, G::plus}, {0xCF, G::btee}, {0xD0, G::btee},
    {0xD1, G::ttee}, {0xD2, G::ttee}, {0xD3, G::lower_left}, {0xD4, G::lower_left},
    {0xD5, G::upper_left}, {0xD6, G::upper_left}, {0xD7, G::plus}, {0xD8, G::plus},
    {0xD9, G::lower_right}, {0xDA, G::upper_left},
    // Half blocks show as the full block: the nearest the terminal has.
    {0xDB, G::block}, {0xDC, G::block}, {0xDD, G::block}, {0xDE, G::block}, {0xDF, G::block},
    {0xE3, G::pi}, {0xF1, G::plus_minus}, {0xF2, G::greater_equal}, {0xF3, G::less_equal},
    {0xF8, G::degree}, {0xF9, G::bullet}, {0xFA, G::bullet},
};
// clang-format on

// Typed characters that are not in the table but have an obvious byte.
constexpr std::pair<char32_t, std::uint8_t> kAliases[] = {
    {U'β', 0xE1},  // German sharp s and Greek beta share one glyph
    {U'μ', 0xE6},  // Greek mu and the micro sign
    {U'Ω', 0xEA},  // ohm sign
};

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
  return kUnicode[byte];
}

std::optional<std::uint8_t> cp437_from_unicode(char32_t ch) {
  if (ch < 0x80) return std::nullopt;
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (kUnicode[b] == ch) return static_cast<std::uint8_t>(b);
  }
  for (const auto& [alias, byte] : kAliases) {
    if (alias == ch) return byte;
  }
  return std::nullopt;
}

LineGlyph cp437_line_glyph(std::uint8_t byte) {
  const auto* end = std::end(kLineGlyphs);
  const auto* it = std::find_if(std::begin(kLineGlyphs), end,
                                [byte](const auto& entry) { return entry.first == byte; });
  return it == end ? LineGlyph::none : it->second;
}

char cp437_ascii(std::uint8_t byte) {
  return kAscii[byte];
}

}  // namespace terminal
