// ncurses with wide characters, the only way terminal/ includes it. Its
// macros (clear, erase, move, refresh, ...) would rewrite names declared
// elsewhere, so every file includes this after the headers of other
// folders; border and timeout, which clash with console names, are removed.
#pragma once

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#undef border
#undef timeout
