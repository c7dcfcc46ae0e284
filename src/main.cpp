#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "runtime/StandardStreams.h"
#include "shell/Args.h"
#include "shell/Commands.h"
#include "shell/Session.h"
#include "terminal/NcursesTerminal.h"
#include "terminal/Signals.h"

namespace {

// What needs no terminal: a bad command line, --help, --version or a
// command; its status.
int run_without_terminal(const shell::Args& args, std::ostream& out, std::ostream& err) {
  if (!args.error.empty()) {
    err << "teldrop: " << args.error << "\n"
        << shell::usage_text() << "Try 'teldrop --help' for more information.\n";
    return runtime::exit_status::kUsage;
  }
  if (args.help) {
    out << shell::help_text();
    return runtime::exit_status::kNormal;
  }
  if (args.version) {
    out << shell::version_text();
    return runtime::exit_status::kNormal;
  }
  terminal::Signals signals;
  return shell::run_command(
      args, {terminal::Signals::take_break, terminal::Signals::take_end_signal}, out, err);
}

}  // namespace

int main(int argc, char** argv) {
  runtime::open_standard_descriptors();
  // A reader that went away is a failed write, reported, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  const shell::Args args =
      shell::parse_args({argv + 1, argv + argc}, std::filesystem::current_path());
  if (!args.error.empty() || args.help || args.version || args.command != shell::Command::none) {
    runtime::OutputStream out(STDOUT_FILENO);
    runtime::OutputStream err(STDERR_FILENO);
    int status = run_without_terminal(args, out, err);
    // Output that did not reach its reader never ends with status 0.
    if (const int lost = out.finish(); lost != 0) {
      err << "teldrop: write error on standard output: " << std::strerror(lost) << "\n";
      if (status == runtime::exit_status::kNormal) status = runtime::exit_status::kFailure;
    }
    if (err.finish() != 0 && status == runtime::exit_status::kNormal)
      status = runtime::exit_status::kFailure;
    return status;
  }
  return terminal::run_in_terminal([&](console::Terminal& terminal) {
    shell::Session session(terminal, args.drive);
    return session.run_menu(shell::harvest_source(args));
  });
}
