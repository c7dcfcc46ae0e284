// What every tool is handed by the shell: the console, the file layer, and
// the one value the tools share by design.
#pragma once

#include "console/Console.h"
#include "runtime/Failure.h"
#include "runtime/Files.h"

namespace tools {

// Normal colours of the tools: yellow on blue, dark grey border.
inline void set_normal_colours(console::Console& con) {
  con.set_colours(console::yellow, console::blue, console::dark_grey);
}
// Error colours of the tools: yellow on red, dark grey border.
inline void set_error_colours(console::Console& con) {
  con.set_colours(console::yellow, console::red, console::dark_grey);
}

struct Context {
  console::Console& con;
  runtime::Files& files;
  // The class byte written last by either list converter since the program
  // started; '\0' while none has been written.
  char remembered_class = '\0';
};

}  // namespace tools
