// What every tool is handed by the shell: the console, the file layer, where
// its questions are answered, and the one value the tools share by design.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/Console.h"
#include "runtime/Failure.h"
#include "runtime/Files.h"
#include "tools/Questions.h"
#include "tools/ScreenHabits.h"

namespace tools {

// The file a tool run has written, for a front end to report.
struct Written {
  std::string_view file;     // its DOS name; empty while nothing is written
  std::int64_t entries = 0;  // dial list entries, master records or report records
  std::int64_t pages = 0;    // report pages
};

struct Context {
  console::Console& con;
  runtime::Files& files;
  Questions& questions;
  // The class byte written last by either list converter since the program
  // started; '\0' while none has been written.
  char remembered_class = '\0';
};

}  // namespace tools
