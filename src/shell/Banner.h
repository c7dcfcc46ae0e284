// The title banner: rows 1-7 of the main screen.
#pragma once

#include "console/Console.h"

namespace shell {

// Write the seven banner rows from the cursor (row 1, column 1 of a cleared
// screen); leaves the cursor at row 8, column 1 in yellow on blue.
void draw_banner(console::Console& con);

}  // namespace shell
