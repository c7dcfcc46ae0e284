// Screen habits every tool shares: its two colour sets, the clear when the
// screen is nearly full, and the failure flash.
#pragma once

#include <string>
#include <string_view>

#include "console/Console.h"

namespace tools {

// Normal colours of the tools: yellow on blue, dark grey border.
inline void set_normal_colours(console::Console& con) {
  con.set_colours(console::yellow, console::blue, console::dark_grey);
}
// Error colours of the tools: yellow on red, dark grey border.
inline void set_error_colours(console::Console& con) {
  con.set_colours(console::yellow, console::red, console::dark_grey);
}

// Clear the screen when the cursor row is greater than `row` (20, 18 or 23,
// as each tool has it): what follows would not fit on the screen.
inline void clear_when_past(console::Console& con, int row) {
  if (con.cursor_row() > row) con.clear();
}

// The failure flash: the screen cleared in yellow on red with a magenta
// border, and two beeps. The error handler shows every failure on it; the
// report shows it when MASTER.FIL's data end inside a record.
inline void flash_failure(console::Console& con) {
  con.set_colours(console::yellow, console::red, console::magenta);
  con.clear();
  con.beep();
  con.beep();
}

// A text printed on the screen as a front end without the screen prints
// it: the blanks at its end dropped.
inline std::string shown_text(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace tools
