// What both list converters show: the record being converted, and the
// closing texts once the new dial list is complete with their wait for Y.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/Console.h"

namespace tools::convert {

// Show the number being converted on row 10, followed by `blanks` spaces
// that wipe the tail of a longer number shown before.
void show_working(console::Console& con, std::string_view number, std::size_t blanks);

// "DONE", the hint to copy the list to the fax program, a beep and the
// closing prompt; returns when Y or y is pressed.
void show_list_done(console::Console& con);

}  // namespace tools::convert
