// Each CP437 byte as ncurses draws it: its Unicode character in a UTF-8
// locale; otherwise the line-drawing characters through the alternate
// character set, characters the locale can write as themselves, and an
// ASCII stand-in for the rest.
#pragma once

#include <array>

#include "terminal/Curses.h"

namespace terminal {

// A glyph as ncurses takes it: one wide character plus attributes (the
// alternate character set for line drawing without Unicode).
struct Glyph {
  wchar_t ch = L' ';
  attr_t attrs = A_NORMAL;
};

using GlyphTable = std::array<Glyph, 256>;

// The glyph of every byte, for a UTF-8 locale or for the current one.
GlyphTable make_glyphs(bool utf8);

}  // namespace terminal
