#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "formats/Paths.h"
#include "shell/Args.h"
#include "shell/Commands.h"
#include "shell/Program.h"
#include "terminal/NcursesTerminal.h"
#include "terminal/Signals.h"

int main(int argc, char** argv) {
  shell::Args args = shell::parse_args({argv + 1, argv + argc}, std::filesystem::current_path());
  if (!args.error.empty()) {
    std::cerr << "teldrop: " << args.error << "\n"
              << shell::usage_text() << "Try 'teldrop --help' for more information.\n";
    return runtime::exit_status::kUsage;
  }
  if (args.help) {
    std::cout << shell::help_text();
    return 0;
  }
  if (args.version) {
    std::cout << shell::version_text();
    return 0;
  }
  if (!args.command.empty()) {
    terminal::Signals signals;
    return shell::run_command(args,
                              {terminal::Signals::take_break, terminal::Signals::take_end_signal},
                              std::cout, std::cerr);
  }
  return terminal::run_in_terminal([&](console::Console& con) {
    runtime::Files files{runtime::DriveMap(args.drive), formats::drive_safeguards()};
    tools::Context ctx{con, files};
    int status = shell::run_program(ctx, shell::harvest_source(args));
    files.close_all();
    return status;
  });
}
