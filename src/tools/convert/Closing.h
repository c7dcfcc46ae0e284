// What both list converters show: the record being converted, and the
// closing texts once the new dial list is complete, with the closing prompt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/Console.h"
#include "tools/Context.h"

namespace tools::convert {

// Show the number being converted on row 10, followed by `blanks` spaces
// that wipe the tail of a longer number shown before.
void show_working(console::Console& con, std::string_view number, std::size_t blanks);

// "DONE", the hint to copy the list to the fax program, a beep and the
// closing prompt; returns once it is answered.
void show_list_done(Context& ctx);

// The texts show_list_done leaves on the screen before its prompt.
std::vector<std::string> list_done_texts();

}  // namespace tools::convert
