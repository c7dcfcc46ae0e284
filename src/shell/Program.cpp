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

void key_loop(tools::Context& ctx) {
  Console& con = ctx.con;
  for (;;) {
    std::string key = con.wait_key();
    if (key == "1") {
      tools::dialgen::run(ctx);
    } else if (key == "2") {
      tools::harvest::run(ctx);
      exit_screen(con);
    } else if (key == "3") {
      tools::convert::run_master(ctx);
    } else if (key == "4") {
      tools::convert::run_typed(ctx);
    } else if (key == "6") {
      exit_screen(con);
    } else if (key == "5") {
      tools::report::run(ctx);
    } else {
      continue;
    }
    draw_main_screen(con);
  }
}

}  // namespace

void exit_screen(Console& con) {
  con.set_colours(yellow, blue, dark_grey);
  con.clear();
  con.line_end();
  con.print("PRESS RETURN TO CONTINUE");
  con.line_end();
  throw ProgramEnd{exit_status::normal};
}

int run_program(tools::Context& ctx) {
  ctx.recover_in_place = [&ctx](const Failure& failure) {
    return recovers_in_place(failure) && handle_failure(ctx, failure) == Outcome::report_end;
  };
  // The drive is let go whenever the program waits for a key with no file
  // open, so a colleague is never kept waiting by a finished screen.
  ctx.con.set_key_wait_hook([&files = ctx.files] { files.release_if_idle(); });
  ctx.files.set_lock_waiter(DriveWaitNotice(ctx.con));
  try {
    for (;;) {
      std::optional<Failure> failure;
      try {
        draw_main_screen(ctx.con);
        key_loop(ctx);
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
        throw ProgramEnd{exit_status::failure};
    }
  } catch (const ProgramEnd& end) {
    ctx.files.close_all();
    return end.status;
  }
}

}  // namespace shell
