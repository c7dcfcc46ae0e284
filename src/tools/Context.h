// What every tool is handed by the shell: the console, the file layer, and
// the one value the tools share by design.
#pragma once

#include "console/Console.h"
#include "runtime/Failure.h"
#include "runtime/Files.h"
#include "tools/ScreenHabits.h"

namespace tools {

struct Context {
  console::Console& con;
  runtime::Files& files;
  // The class byte written last by either list converter since the program
  // started; '\0' while none has been written.
  char remembered_class = '\0';
};

}  // namespace tools
