// The main screen: banner, product picture, menu box and version line.
#pragma once

#include "console/Console.h"

namespace shell {

// Draw rows 1-24 in their colours on a cleared blue screen, without cursor
// placement; leaves the normal colours set and the cursor at row 24 with
// its wrap pending.
void draw_main_screen(console::Console& con);

}  // namespace shell
