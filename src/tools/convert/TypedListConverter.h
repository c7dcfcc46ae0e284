#pragma once

#include "tools/Context.h"

namespace tools::convert {

// Menu option 4: turns the hand-typed C:\TELDROP\TYPED.LST into
// C:\TELDROP\FAXPHONE.LST. Ends the program itself on E at its question
// (status 0) and on a malformed number (status 3).
void run_typed(Context& ctx);

}  // namespace tools::convert
