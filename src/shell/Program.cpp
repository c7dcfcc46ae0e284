#include "shell/Program.h"

#include <new>
#include <optional>
#include <string>

#include "shell/DriveWait.h"
#include "shell/ErrorHandler.h"
#include "shell/MainScreen.h"
#include "tools/convert/MasterListConverter.h"
#include "tools/convert/TypedListConverter.h"
#include "tools/dialgen/DialGenerator.h"
#include "tools/harvest/Harvester.h"
#include "tools/report/ReportPrinter.h"

namespace shell {

namespace {

using namespace console;
using namespace runtime;

void end_program(tools::Context& ctx) {
  exit_screen(ctx.con);
}

// One option of the main menu: its key, the tool's name a colleague waiting
// for the drive is told, and what it runs.
struct MenuOption {
  char key;
  const char* tool;
  std::function<void(tools::Context&)> run;
};

void key_loop(tools::Context& ctx, const tools::harvest::LogSource& harvest_source) {
  const MenuOption menu[] = {
      {'1', "dial generator", tools::dialgen::run},
      {'2', "harvest",
       [&harvest_source](tools::Context& c) {
         tools::harvest::run(c, harvest_source);
         exit_screen(c.con);
       }},
      {'3', "master list converter", tools::convert::run_master},
      {'4', "typed list converter", tools::convert::run_typed},
      {'5', "report", tools::report::run},
      {'6', "", end_program},
  };
  for (;;) {
    const Key key = ctx.con.wait_key();
    for (const MenuOption& option : menu) {
      if (key != Key::of(option.key)) continue;
      ctx.files.set_activity(option.tool);
      option.run(ctx);
      ctx.files.set_activity("");
      draw_main_screen(ctx.con);
      break;
    }
  }
}

}  // namespace

void exit_screen(Console& con) {
  con.set_colours(yellow, blue, dark_grey);
  con.clear();
  con.line_end();
  con.print("PRESS RETURN TO CONTINUE");
  con.line_end();
  throw ProgramEnd{exit_status::kNormal};
}

int run_program(tools::Context& ctx, const tools::harvest::LogSource& harvest_source) {
  // The drive is let go whenever the program waits for a key with no file
  // open, so a colleague is never kept waiting by a finished screen.
  ctx.con.set_key_wait_hook([&files = ctx.files](bool waiting) { files.waiting_for_key(waiting); });
  ctx.files.set_lock_waiter(DriveWaitNotice(ctx.con));
  try {
    for (;;) {
      std::optional<Failure> failure;
      try {
        draw_main_screen(ctx.con);
        key_loop(ctx, harvest_source);
      } catch (const Failure& f) {
        failure = f;
      } catch (const std::bad_alloc&) {
        failure.emplace(Code::out_of_memory, Step::allocation);
      }
      // The abandoned tool's files are closed before the error screen shows:
      // each holds exactly what was written, a whole file being replaced
      // keeps its old content, and the drive is free while the screen waits.
      ctx.files.close_all();
      if (handle_failure(ctx, *failure) == Outcome::end_program)
        throw ProgramEnd{exit_status::kFailure};
    }
  } catch (const ProgramEnd& end) {
    ctx.files.close_all();
    return end.status;
  }
}

}  // namespace shell
