#include "shell/Commands.h"

#include <chrono>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "formats/Paths.h"
#include "runtime/Text.h"
#include "shell/DriveWait.h"
#include "shell/ErrorHandler.h"
#include "shell/Session.h"
#include "tools/convert/MasterListConverter.h"
#include "tools/convert/TypedListConverter.h"
#include "tools/dialgen/Dialogue.h"
#include "tools/dialgen/Generation.h"
#include "tools/harvest/Harvester.h"
#include "tools/report/ReportPrinter.h"
#include "tools/send/ListSender.h"

namespace shell {

namespace {

using runtime::Failure;

// The terminal of a command: nothing is shown and no key is ever typed (the
// tools' questions are answered by the command line), so a poll finds none
// and a wait is a fault; signals come from the process's handlers.
class UnseenTerminal : public console::Terminal {
 public:
  explicit UnseenTerminal(const SignalHooks& signals) : signals_(signals) {}
  void draw(const console::Screen&) override {}
  std::optional<console::Key> read_key(int timeout_ms) override {
    if (timeout_ms < 0) throw std::logic_error("a command waited for a key");
    return std::nullopt;
  }
  void beep() override {}
  bool take_break_request() override { return signals_.take_break(); }
  int take_end_signal() override { return signals_.take_end_signal(); }

 private:
  const SignalHooks& signals_;
};

// Giving up on a busy drive: the words that say who holds it.
struct DriveBusy {
  std::string held;
};

// What a command did: its status, its lines for standard output (the
// tool's closing texts) and standard error, and the file it wrote.
struct Report {
  int status = runtime::exit_status::kNormal;
  std::vector<std::string> out{};
  std::vector<std::string> err{};
  tools::Written written{};
};

// The tool of a command with the command line's answers (`answers`: the dial
// generator's, already checked).
Report run_tool_of(const Args& args, const tools::dialgen::Answers& answers, tools::Context& ctx) {
  switch (args.command) {
    case Command::dial: {
      const tools::dialgen::Result result = tools::dialgen::generate(ctx, answers);
      return {.out = tools::dialgen::closing_texts(result), .written = result.written};
    }
    case Command::harvest: {
      const tools::harvest::Result result = tools::harvest::run(ctx, harvest_source(args));
      return {.out = tools::harvest::closing_texts(result), .written = result.written};
    }
    case Command::convert_master: {
      const tools::Written written = tools::convert::run_master(ctx);
      return {.out = tools::convert::master_closing_texts(), .written = written};
    }
    case Command::convert_typed: {
      const tools::convert::TypedResult result = tools::convert::run_typed(ctx);
      if (result.end == tools::convert::TypedResult::End::format_stop) {
        return {.status = runtime::exit_status::kFormatStop,
                .err = {tools::convert::format_stop_text(result.refused_number)}};
      }
      return {.out = tools::convert::typed_closing_texts(), .written = result.written};
    }
    case Command::report: {
      const tools::report::Result result = tools::report::run(ctx);
      return {.out = tools::report::closing_texts(result), .written = result.written};
    }
    case Command::send:  // no tool on the screen: see send_command
    case Command::none:
      break;
  }
  return {};
}

// The send command: no screen; its lines go straight to the streams.
Report send_command(const Args& args, runtime::Files& files) {
  std::error_code ec;
  const tools::send::Request request{args.operands, std::filesystem::current_path(ec), args.host,
                                     args.dry_run};
  const tools::send::Result result = tools::send::send_list(files, request, runtime::run_process);
  const bool failed = !result.refusal.empty() || !result.failure.empty();
  // --quiet keeps the dry run's command lines, and every job when some failed.
  const bool quiet = args.quiet && !failed;
  Report report;
  if (args.dry_run && result.refusal.empty()) {
    for (const auto& argv : result.commands) report.out.push_back(tools::send::command_text(argv));
  }
  if (!quiet) {
    for (std::size_t i = 0; i < result.submitted; ++i)
      report.out.push_back(tools::send::job_line(result.jobs[i]));
  }
  if (failed) {
    report.status = runtime::exit_status::kFailure;
    report.err = tools::send::failure_lines(result);
  } else if (!args.dry_run && !quiet) {
    report.out.push_back(tools::send::closing_line(result));
  }
  return report;
}

// A count and its noun, singular for one.
std::string counted(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The last line of a command's output: the file written (at `path`) and
// how many entries, records and pages it holds.
std::string written_text(const tools::Written& written, const std::filesystem::path& path) {
  std::string text = "Wrote " + runtime::visible(path.string()) + ": ";
  if (written.file == formats::kDialListFile) {
    text += counted(written.entries, "dial list entry", "dial list entries");
  } else if (written.file == formats::kMasterFile) {
    text += counted(written.entries, "master record", "master records");
  } else {
    text += counted(written.entries, "record", "records") + " on " +
            counted(written.pages, "page", "pages");
  }
  return text + ".";
}

// A command's waiter for a busy drive: says once on `err` who holds it,
// gives up after --wait's seconds, and ends on Ctrl-C or an end signal.
runtime::LockWaiter command_waiter(const Args& args, const SignalHooks& signals,
                                   std::ostream& err) {
  struct State {
    bool told = false;
    std::optional<std::chrono::steady_clock::time_point> started;
  };
  return [&args, &signals, &err, state = State{}](const std::filesystem::path& folder, bool waiting,
                                                  const runtime::LockHolder& holder) mutable {
    if (!waiting) {
      state.started.reset();
      return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!state.started) state.started = now;
    if (args.wait_seconds && now - *state.started >= std::chrono::seconds(*args.wait_seconds))
      throw DriveBusy{drive_held_text(folder, holder)};
    if (!state.told) {
      err << "teldrop: " << drive_held_text(folder, holder) << "; waiting\n";
      err.flush();
      state.told = true;
    }
    if (signals.take_break()) throw runtime::ended_by_break();
    if (const int sig = signals.take_end_signal(); sig != 0) throw runtime::ended_by_signal(sig);
  };
}

// Run the command's tool in `session`, turning how it ended into a report.
Report run_in(Session& session, const Args& args, const tools::dialgen::Answers& answers) {
  Report report;
  report.status = session.run([&] {
    try {
      try {
        report = args.command == Command::send ? send_command(args, session.files)
                                               : run_tool_of(args, answers, session.ctx);
      } catch (const std::bad_alloc&) {
        throw Failure(runtime::Code::out_of_memory, runtime::Step::allocation);
      }
    } catch (const Failure& failure) {
      report.status = runtime::exit_status::kFailure;
      report.err = failure_lines(failure);
      // The send command fails this way only before it submits anything.
      if (args.command == Command::send) report.err.emplace_back("nothing was submitted");
    } catch (const DriveBusy& busy) {
      report.status = runtime::exit_status::kDriveBusy;
      report.err.push_back(busy.held + (*args.wait_seconds == 0
                                            ? std::string("; try again later")
                                            : "; gave up after " + counted(*args.wait_seconds,
                                                                           "second", "seconds")));
    } catch (const std::exception& e) {
      report.status = runtime::exit_status::kFailure;
      report.err.push_back(std::string("internal error: ") + e.what());
    }
    return report.status;
  });
  return report;
}

}  // namespace

int run_command(const Args& args, const SignalHooks& signals, std::ostream& out,
                std::ostream& err) {
  tools::dialgen::Answers answers;
  if (args.command == Command::dial) {
    // The dialogue's own checks, in its order, before anything is touched.
    const std::string_view refused = tools::dialgen::check_answers(
        args.operands[0], args.operands[1], args.operands[2], args.operands[3], answers);
    if (!refused.empty()) {
      err << "teldrop: " << refused << "\n";
      return runtime::exit_status::kUsage;
    }
  }

  UnseenTerminal terminal(signals);
  tools::Given given(args.start_new);
  Session session(terminal, args.drive,
                  {.console = {.sound_tones_in_real_time = false},
                   .questions = &given,
                   .lock_waiter = command_waiter(args, signals, err)});
  session.files.set_activity(std::string(command_word(args.command)) + " command");
  const Report report = run_in(session, args, answers);

  // A message may hold what a file held (a typed list's name): shown visibly.
  for (const std::string& line : report.err)
    err << (line.empty() ? "" : "teldrop: ") << runtime::visible(line) << "\n";
  // A tool's closing texts show only for a run that ended well; the send
  // command has chosen its lines itself.
  const bool tool = args.command != Command::send;
  if (!tool || (report.status == runtime::exit_status::kNormal && !args.quiet)) {
    for (const std::string& line : report.out) out << line << "\n";
  }
  if (report.status == runtime::exit_status::kNormal && !args.quiet && !report.written.file.empty())
    out << written_text(report.written, session.files.drive().resolve(report.written.file)) << "\n";
  return report.status;
}

}  // namespace shell
