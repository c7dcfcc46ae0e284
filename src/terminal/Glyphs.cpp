// The CP437 glyph table and the line glyphs of the alternate character set.
#include "terminal/Glyphs.h"

#include <climits>
#include <cstdint>
#include <cwchar>
#include <cwctype>

#include "terminal/Cp437.h"

namespace terminal {

namespace {

// The alternate-character-set glyph of a line glyph; 0 for none.
chtype acs_for(LineGlyph g) {
  // Every LineGlyph has a case, none included; a value without a case falls through to 0, which
  // make_glyphs reads as having no alternate glyph.
  switch (g) {
    case LineGlyph::hline:
      return ACS_HLINE;
    case LineGlyph::vline:
      return ACS_VLINE;
    case LineGlyph::upper_left:
      return ACS_ULCORNER;
    case LineGlyph::upper_right:
      return ACS_URCORNER;
    case LineGlyph::lower_left:
      return ACS_LLCORNER;
    case LineGlyph::lower_right:
      return ACS_LRCORNER;
    case LineGlyph::ltee:
      return ACS_LTEE;
    case LineGlyph::rtee:
      return ACS_RTEE;
    case LineGlyph::btee:
      return ACS_BTEE;
    case LineGlyph::ttee:
      return ACS_TTEE;
    case LineGlyph::plus:
      return ACS_PLUS;
    case LineGlyph::block:
      return ACS_BLOCK;
    case LineGlyph::checkerboard:
      return ACS_CKBOARD;
    case LineGlyph::board:
      return ACS_BOARD;
    case LineGlyph::bullet:
      return ACS_BULLET;
    case LineGlyph::diamond:
      return ACS_DIAMOND;
    case LineGlyph::degree:
      return ACS_DEGREE;
    case LineGlyph::plus_minus:
      return ACS_PLMINUS;
    case LineGlyph::less_equal:
      return ACS_LEQUAL;
    case LineGlyph::greater_equal:
      return ACS_GEQUAL;
    case LineGlyph::pi:
      return ACS_PI;
    case LineGlyph::sterling:
      return ACS_STERLING;
    case LineGlyph::arrow_left:
      return ACS_LARROW;
    case LineGlyph::arrow_right:
      return ACS_RARROW;
    case LineGlyph::arrow_up:
      return ACS_UARROW;
    case LineGlyph::arrow_down:
      return ACS_DARROW;
    case LineGlyph::none:
      break;
  }
  return 0;
}

// Whether a wide character can be written in the current (non-UTF-8) locale.
bool locale_has(wchar_t wc) {
  // MB_LEN_MAX is the longest sequence any locale writes, so wcrtomb cannot overrun buf; the
  // zeroed state starts in the initial shift state.
  char buf[MB_LEN_MAX];
  std::mbstate_t state{};
  // A character counts only if the locale can encode it (wcrtomb does not return -1) and also
  // classes it as printable.
  return std::wcrtomb(buf, wc, &state) != static_cast<std::size_t>(-1) && std::iswprint(wc);
}

}  // namespace

GlyphTable make_glyphs(bool utf8) {
  // Entries start as the Glyph defaults: a space with normal attributes.
  GlyphTable glyphs{};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const auto unicode = static_cast<wchar_t>(cp437_to_unicode(byte));
    Glyph& g = glyphs[b];
    if (utf8) {
      g.ch = unicode;
      continue;
    }
    // A line role wins over the locale: byte 0xC4 maps to hline, so ACS_HLINE is split into its
    // character and its attribute bits, even where the locale could write ─.
    if (const chtype acs = acs_for(cp437_line_glyph(byte)); acs != 0) {
      g.ch = static_cast<wchar_t>(acs & A_CHARTEXT);
      g.attrs = acs & A_ATTRIBUTES;
    } else if ((b >= 0x20 && b < 0x7F) || (b >= 0x80 && locale_has(unicode))) {
      g.ch = unicode;
    } else {
      g.ch = static_cast<wchar_t>(cp437_ascii(byte));
    }
  }
  return glyphs;
}

}  // namespace terminal
