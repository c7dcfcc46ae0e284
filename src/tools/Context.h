// What every tool is handed by the shell: the console, the file layer, the
// clock, the values that outlive a tool's run, and the error handler's one
// in-place recovery.
#pragma once

#include <functional>
#include <string>

#include "console/Console.h"
#include "runtime/Failure.h"
#include "runtime/Files.h"
#include "runtime/Text.h"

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
  runtime::Clock clock = runtime::local_now;
  // The class byte written last by either list converter since the program
  // started; '\0' while none has been written.
  char remembered_class = '\0';
  // The typed list converter's current number, two spaces and name, for the
  // error handler's "Error in format of TYPED.LST see: " message.
  std::string typed_list_fields{};
  // The error handler's in-place recovery: true when it has handled the
  // failure where it stands (the report's end of data) and the tool goes on
  // at its normal end; false when the tool must let the failure pass.
  std::function<bool(const runtime::Failure&)> recover_in_place = [](const runtime::Failure&) {
    return false;
  };
};

}  // namespace tools
