#include "shell/Commands.h"

#include <chrono>
#include <new>
#include <optional>
#include <string_view>

#include "console/HeadlessTerminal.h"
#include "formats/Paths.h"
#include "runtime/Text.h"
#include "shell/DriveWait.h"
#include "shell/ErrorHandler.h"
#include "shell/Program.h"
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

// Rows that are not closing texts: per-record lines, progress, stage
// headings, questions and prompts (matched from their start, after blanks).
constexpr std::string_view kNotClosing[] = {
    "......Looking at",
    "............Found One",
    "Setting-up for log stripping.",
    "........ WORKING",
    "Writing..........",
    ".......... Converting File",
    "....Sorting...........Please Standby!",
    "Press 'Y' to Continue",
    "Do you want to start a NEW file",
    "Typed phone list file TYPED.LST must be",
    "If file is there, then press 'Y'",
};

// The terminal of a command: scripted keys, nothing shown; signals come
// from the process's handlers.
class CommandTerminal : public console::HeadlessTerminal {
 public:
  explicit CommandTerminal(const SignalHooks& signals) : signals_(signals) {}
  bool take_break_request() override { return signals_.take_break(); }
  int take_end_signal() override { return signals_.take_end_signal(); }

 private:
  const SignalHooks& signals_;
};

// Giving up on a busy drive: the words that say who holds it.
struct DriveBusy {
  std::string held;
};

// The tool of a command, with its scripted answers (`answers`: the dial
// generator's, already checked).
void run_tool_of(const Args& args, const tools::dialgen::Answers& answers, tools::Context& ctx,
                 console::HeadlessTerminal& keys) {
  switch (args.command) {
    case Command::dial:
      keys.type("Y");
      tools::dialgen::generate(ctx, answers);
      break;
    case Command::harvest:
      keys.type(args.start_new ? "YY" : "NY");
      tools::harvest::run(ctx, harvest_source(args));
      break;
    case Command::convert_master:
      keys.type("Y");
      tools::convert::run_master(ctx);
      break;
    case Command::convert_typed:
      keys.type("YY");
      tools::convert::run_typed(ctx);
      break;
    case Command::report:
      keys.type("Y");
      tools::report::run(ctx);
      break;
    case Command::send:  // no tool on the screen: see send_command
    case Command::none:
      break;
  }
}

// The send command: no screen; its lines go straight to the streams.
int send_command(const Args& args, runtime::Files& files, std::ostream& out,
                 std::vector<std::string>& message) {
  std::error_code ec;
  const tools::send::Request request{args.operands, std::filesystem::current_path(ec), args.host,
                                     args.dry_run};
  const tools::send::Result result =
      tools::send::send_list(files, 1, request, runtime::run_process);
  const bool quiet = args.quiet && result.refusal.empty() && result.failure.empty();
  if (args.dry_run && result.refusal.empty()) {
    for (const auto& argv : result.commands) out << tools::send::command_text(argv) << "\n";
  }
  for (std::size_t i = 0; i < result.submitted && !quiet; ++i)
    out << tools::send::job_line(result.jobs[i]) << "\n";
  if (!result.refusal.empty() || !result.failure.empty()) {
    message = tools::send::failure_lines(result);
    return runtime::exit_status::kFailure;
  }
  if (!args.dry_run && !quiet) out << tools::send::closing_line(result) << "\n";
  return runtime::exit_status::kNormal;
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

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::vector<std::string> closing_texts(const std::vector<std::string>& rows) {
  std::vector<std::string> texts;
  for (const std::string& row : rows) {
    const std::string text = trimmed(row);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    bool closing = true;
    for (const std::string_view not_closing : kNotClosing) {
      if (text.compare(first, not_closing.size(), not_closing) == 0) closing = false;
    }
    if (closing) texts.push_back(text);
  }
  return texts;
}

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

  CommandTerminal terminal(signals);
  console::Console con(terminal, console::Console::Options{.sound_tones_in_real_time = false});
  runtime::Files files(runtime::DriveMap(args.drive), formats::drive_safeguards());
  tools::Context ctx{con, files};
  files.set_activity(std::string(command_word(args.command)) + " command");
  bool told_busy = false;
  std::optional<std::chrono::steady_clock::time_point> wait_started;
  files.set_lock_waiter(
      [&](const std::filesystem::path& folder, bool waiting, const runtime::LockHolder& holder) {
        if (!waiting) {
          wait_started.reset();
          return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!wait_started) wait_started = now;
        if (args.wait_seconds && now - *wait_started >= std::chrono::seconds(*args.wait_seconds))
          throw DriveBusy{drive_held_text(folder, holder)};
        if (!told_busy) {
          err << "teldrop: " << drive_held_text(folder, holder) << "; waiting\n";
          err.flush();
          told_busy = true;
        }
        if (signals.take_break()) throw runtime::ProgramEnd{runtime::exit_status::kSignalBase + 2};
        if (const int sig = signals.take_end_signal(); sig != 0)
          throw runtime::ProgramEnd{runtime::exit_status::kSignalBase + sig};
      });
  con.set_key_wait_hook([&files](bool waiting) {
    if (waiting) files.release_if_idle();
  });

  int status = runtime::exit_status::kNormal;
  std::vector<std::string> message;
  try {
    try {
      if (args.command == Command::send)
        status = send_command(args, files, out, message);
      else
        run_tool_of(args, answers, ctx, terminal);
    } catch (const std::bad_alloc&) {
      throw Failure(runtime::Code::out_of_memory, runtime::Step::allocation);
    }
  } catch (const Failure& failure) {
    status = runtime::exit_status::kFailure;
    message = failure_lines(failure);
    // The send command fails this way only before it submits anything.
    if (args.command == Command::send) message.emplace_back("nothing was submitted");
  } catch (const runtime::ProgramEnd& end) {
    status = end.status;
    if (!end.message.empty()) message.push_back(end.message);
  } catch (const DriveBusy& busy) {
    status = runtime::exit_status::kDriveBusy;
    message.push_back(
        busy.held + (*args.wait_seconds == 0
                         ? std::string("; try again later")
                         : "; gave up after " + counted(*args.wait_seconds, "second", "seconds")));
  } catch (const std::exception& e) {
    // A tool that asked for more than its scripted answers: never a wait.
    status = runtime::exit_status::kFailure;
    message.push_back(std::string("internal error: ") + e.what());
  }
  files.close_all();

  // A message may hold what a file held (a typed list's name): shown visibly.
  for (const std::string& line : message)
    err << (line.empty() ? "" : "teldrop: ") << runtime::visible(line) << "\n";
  if (status == runtime::exit_status::kNormal && !args.quiet) {
    std::vector<std::string> rows;
    for (int r = 1; r <= console::kRows; ++r) rows.push_back(con.screen().row_text(r));
    for (const std::string& text : closing_texts(rows)) out << text << "\n";
    if (!ctx.written.file.empty())
      out << written_text(ctx.written, files.drive().resolve(ctx.written.file)) << "\n";
  }
  return status;
}

}  // namespace shell
