#include "shell/Program.h"

#include <functional>
#include <new>
#include <optional>
#include <string>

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

// After an option: back to the main screen (nothing), or the program ends
// with this status.
using AfterOption = std::optional<int>;
constexpr AfterOption kBackToMenu = std::nullopt;

// The exit screen: normal colours, "PRESS RETURN TO CONTINUE" on row 2; the
// program then ends.
void exit_screen(Console& con) {
  con.set_colours(yellow, blue, dark_grey);
  con.clear();
  con.line_end();
  con.print("PRESS RETURN TO CONTINUE");
  con.line_end();
}

AfterOption after_typed_list(const tools::convert::TypedResult& result) {
  using End = tools::convert::TypedResult::End;
  switch (result.end) {
    case End::written:
      return kBackToMenu;
    case End::exited:
      return exit_status::kNormal;
    case End::format_stop:
      return exit_status::kFormatStop;
  }
  return kBackToMenu;
}

// One option of the main menu: its key, the tool's name a colleague waiting
// for the drive is told, and what it runs.
struct MenuOption {
  char key;
  const char* tool;
  std::function<AfterOption(tools::Context&)> run;
};

int key_loop(tools::Context& ctx, const tools::harvest::LogSource& harvest_source) {
  const MenuOption menu[] = {
      {'1', "dial generator",
       [](tools::Context& c) {
         tools::dialgen::run(c);
         return kBackToMenu;
       }},
      {'2', "harvest",
       [&harvest_source](tools::Context& c) -> AfterOption {
         tools::harvest::run(c, harvest_source);
         exit_screen(c.con);
         return exit_status::kNormal;
       }},
      {'3', "master list converter",
       [](tools::Context& c) {
         tools::convert::run_master(c);
         return kBackToMenu;
       }},
      {'4', "typed list converter",
       [](tools::Context& c) { return after_typed_list(tools::convert::run_typed(c)); }},
      {'5', "report",
       [](tools::Context& c) {
         tools::report::run(c);
         return kBackToMenu;
       }},
      {'6', "",
       [](tools::Context& c) -> AfterOption {
         exit_screen(c.con);
         return exit_status::kNormal;
       }},
  };
  for (;;) {
    const Key key = ctx.con.wait_key();
    for (const MenuOption& option : menu) {
      if (key != Key::of(option.key)) continue;
      ctx.files.set_activity(option.tool);
      const AfterOption after = option.run(ctx);
      if (after) return *after;
      ctx.files.set_activity("");
      draw_main_screen(ctx.con);
      break;
    }
  }
}

}  // namespace

int menu(tools::Context& ctx, const tools::harvest::LogSource& harvest_source) {
  for (;;) {
    std::optional<Failure> failure;
    try {
      draw_main_screen(ctx.con);
      return key_loop(ctx, harvest_source);
    } catch (const Failure& f) {
      failure = f;
    } catch (const std::bad_alloc&) {
      failure.emplace(Code::out_of_memory, Step::allocation);
    }
    // The abandoned tool's files are closed before the error screen shows:
    // each holds exactly what was written, a whole file being replaced
    // keeps its old content, and the drive is free while the screen waits.
    ctx.files.close_all();
    if (handle_failure(ctx, *failure) == Outcome::end_program) return exit_status::kFailure;
  }
}

}  // namespace shell
