// The largest inputs the formats allow, through every tool: a 32767-line
// master file through the master list converter and the report printer, a
// 100000-entry dial list from the generator, a 100000-record typed list
// through the typed list converter, and a send log of about 50 MB harvested
// into a 32767-line master. Each tool runs in a fresh process of this
// program (started anew with "run TOOL DRIVE") on a scratch drive that
// another fresh process prepared, and a third checks the result; the
// measuring process itself stays small, so the peak resident memory of each
// child (getrusage) is the tool's own. Prints, per tool: input size, output size, wall time, peak
// RSS, and checks that the tool finished with the output it must give.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "formats/Paths.h"
#include "sample/SampleData.h"
#include "shell/Session.h"
#include "support/Harness.h"
#include "support/HeadlessTerminal.h"
#include "tools/convert/MasterListConverter.h"
#include "tools/convert/TypedListConverter.h"
#include "tools/dialgen/DialGenerator.h"
#include "tools/harvest/Harvester.h"
#include "tools/report/ReportPrinter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMasterLines = 32767;
constexpr std::size_t kTypedRecords = 100000;
constexpr std::size_t kLogBytes = 50u * 1000 * 1000;

struct Tool {
  const char* name;
  const char* input;   // what it is given
  const char* output;  // the file it writes, relative to the drive
};

constexpr Tool kTools[] = {
    {"master_convert", "MASTER.FIL, 32767 lines", "TELDROP/FAXPHONE.LST"},
    {"report", "MASTER.FIL, 32767 lines", "TELDROP/REPORT.TXT"},
    {"dialgen", "00000 to 99999, increment 1", "TELDROP/FAXPHONE.LST"},
    {"typed_convert", "TYPED.LST, 100000 records", "TELDROP/FAXPHONE.LST"},
    {"harvest", "FAXSEND.LOG + 32767-line master", "TELDROP/MASTER.FIL"},
};

void write_file(const fs::path& drive, const char* relative, const std::string& bytes) {
  testkit::write_host_file(drive / relative, bytes);
}

// Child: lay out the tool's input on the drive.
int prepare(std::string_view tool, const fs::path& drive) {
  if (tool == "master_convert" || tool == "report") {
    write_file(drive, "TELDROP/MASTER.FIL", sample::make_master_file(kMasterLines, 41));
  } else if (tool == "typed_convert") {
    write_file(drive, "TELDROP/TYPED.LST", sample::make_typed_list(kTypedRecords, 43));
  } else if (tool == "harvest") {
    // About 50 MB: the record count from the size of a sample.
    const std::size_t per_record = sample::make_send_log(10000, 44).size() / 10000;
    write_file(drive, "QL2FAX/FAXSEND.LOG", sample::make_send_log(kLogBytes / per_record, 44));
    write_file(drive, "TELDROP/MASTER.FIL", sample::make_master_file(kMasterLines, 45));
  }
  return 0;
}

// Child: run one tool headless on the drive, with the keys it needs.
int run_tool(std::string_view tool, const fs::path& drive) {
  testkit::HeadlessTerminal terminal;
  shell::Session session(
      terminal, drive,
      {.console = {.sound_tones_in_real_time = false}, .clocks = {.wall = testkit::fixed_time}});
  tools::Context& ctx = session.ctx;
  try {
    if (tool == "dialgen") {
      terminal.type("276-476-\r00000\r99999\r1\rY");
      tools::dialgen::run(ctx);
    } else if (tool == "harvest") {
      terminal.type("NY");
      tools::harvest::run(ctx);
    } else if (tool == "master_convert") {
      terminal.type("Y");
      tools::convert::run_master(ctx);
    } else if (tool == "typed_convert") {
      terminal.type("YY");
      tools::convert::run_typed(ctx);
    } else if (tool == "report") {
      terminal.type("Y");
      tools::report::run(ctx);
    } else {
      return 2;
    }
  } catch (const runtime::Failure& f) {
    std::fprintf(stderr, "%s: failure %d at step %d\n", std::string(tool).c_str(), f.code_number(),
                 f.step_number());
    return 1;
  }
  session.files.close_all();
  return 0;
}

// Child: 0 when the tool's output is what it must be.
int check(std::string_view tool, const fs::path& drive) {
  auto exists = [&](const char* relative) { return fs::exists(drive / relative); };
  const auto size = [&](const char* relative) { return fs::file_size(drive / relative); };
  bool right = false;
  if (tool == "master_convert") {
    right = size("TELDROP/FAXPHONE.LST") % 174 == 0 && !exists("TELDROP/WORKZ.FIL");
  } else if (tool == "report") {
    const std::string text = testkit::read_host_file(drive / "TELDROP/REPORT.TXT");
    right = text.find("RECORD NUMBER:  32767 \r\n") != std::string::npos;
  } else if (tool == "dialgen") {
    right = size("TELDROP/FAXPHONE.LST") == 100000u * 174;
  } else if (tool == "typed_convert") {
    right = size("TELDROP/FAXPHONE.LST") == kTypedRecords * 174;
  } else if (tool == "harvest") {
    right = !exists("TELDROP/WORKC.FIL") && !exists("TELDROP/WORKY.FIL") &&
            !exists("TELDROP/WORKS.FIL");
  }
  return right ? 0 : 1;
}

struct Figures {
  double seconds = 0;
  long peak_rss_kb = 0;
  int status = -1;
};

// Start this program anew with `step TOOL DRIVE`; its time and peak RSS.
// This process stays small, so the forked child's own pages dominate.
Figures child(const char* self, const char* step, const char* tool, const fs::path& drive) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) std::exit(1);
  if (pid == 0) {
    execl(self, self, step, tool, drive.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Figures f;
  f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  f.peak_rss_kb = usage.ru_maxrss;
  f.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return f;
}

double mb(std::uintmax_t bytes) {
  return static_cast<double>(bytes) / 1e6;
}

std::uintmax_t size_of(const fs::path& drive, const char* relative) {
  std::error_code ec;
  const auto n = fs::file_size(drive / relative, ec);
  return ec ? 0 : n;
}

std::uintmax_t input_size(const fs::path& drive) {
  return size_of(drive, "TELDROP/MASTER.FIL") + size_of(drive, "TELDROP/TYPED.LST") +
         size_of(drive, "QL2FAX/FAXSEND.LOG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4) {
    const std::string_view step = argv[1];
    if (step == "prepare") return prepare(argv[2], argv[3]);
    if (step == "run") return run_tool(argv[2], argv[3]);
    if (step == "check") return check(argv[2], argv[3]);
  }
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  bool failed = false;
  std::printf("%-15s %-32s %9s    %-13s %9s  %7s  %s\n", "tool", "input", "", "output", "", "time",
              "peak RSS");
  {
    testkit::ScratchDrive d;
    const Figures f = child(self.c_str(), "run", "none", d.root());
    std::printf("%-15s %-32s %9s    %-13s %9s  %7s  %6.1f MB\n", "(none)", "process baseline", "",
                "", "", "", static_cast<double>(f.peak_rss_kb) / 1024);
  }
  for (const Tool& tool : kTools) {
    testkit::ScratchDrive d;
    if (child(self.c_str(), "prepare", tool.name, d.root()).status != 0) return 1;
    const std::uintmax_t in = input_size(d.root());
    const Figures f = child(self.c_str(), "run", tool.name, d.root());
    const bool right =
        f.status == 0 && child(self.c_str(), "check", tool.name, d.root()).status == 0;
    std::printf("%-15s %-32s %6.1f MB -> %-13s %6.1f MB  %5.2f s  %6.1f MB  %s\n", tool.name,
                tool.input, mb(in), fs::path(tool.output).filename().c_str(),
                mb(size_of(d.root(), tool.output)), f.seconds,
                static_cast<double>(f.peak_rss_kb) / 1024, right ? "ok" : "FAILED");
    failed |= !right;
  }
  return failed ? 1 : 0;
}
