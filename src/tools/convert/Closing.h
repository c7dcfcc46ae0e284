// The closing texts both list converters show once the new dial list is
// complete, and their wait for Y.
#pragma once

#include "console/Console.h"

namespace tools::convert {

// "DONE", the hint to copy the list to the fax program, a beep and the
// closing prompt; returns when Y or y is pressed.
void show_list_done(console::Console& con);

}  // namespace tools::convert
