// The fault table runner (see FaultKit.h).
#include "FaultKit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <stdexcept>

#include "support/HeadlessTerminal.h"
#include "tools/convert/MasterListConverter.h"
#include "tools/convert/TypedListConverter.h"
#include "tools/dialgen/DialGenerator.h"
#include "tools/harvest/Harvester.h"
#include "tools/report/ReportPrinter.h"

namespace reliability {

namespace fs = std::filesystem;

namespace {

// Run `body` in a forked child under the case's file size limit: what it
// returns, or nothing when the child did not end normally.
std::optional<std::string> in_child(const FaultCase& c, const std::function<std::string()>& body) {
  // Output comes back through a pipe because the child has its own memory: only bytes written to
  // fds[1] reach the parent.
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  // The child never returns to the caller. It leaves through _exit, so this copy of the process
  // runs no destructors and no atexit handlers.
  if (pid == 0) {
    close(fds[0]);
    if (c.file_size_limit != RLIM_INFINITY) {
      // With SIGXFSZ ignored, the write that crosses the limit fails instead of killing the child.
      // The program sees a failing write, not a dead process, and the limit applies only in the
      // child.
      signal(SIGXFSZ, SIG_IGN);
      rlimit lim{c.file_size_limit, c.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    const std::string out = body();
    // Writes may be partial, so the loop resumes at `done` until every byte is sent. A failed
    // write ends the child with status 4, which the parent turns into nullopt.
    for (std::size_t done = 0; done < out.size();) {
      ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) _exit(4);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  // The parent must close its write end, or read below would never return 0 after the child exits.
  close(fds[1]);
  std::string in;
  char buf[4096];
  // The pipe is drained before waitpid. A child with more output than the pipe holds would block
  // in write while the parent waited, and neither would finish.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    in.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // A signal, status 4 or any other non-zero exit gives nullopt. A clean exit gives whatever the
  // child wrote, possibly empty.
  if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) return std::nullopt;
  return in;
}

// The tool the main menu runs for `key`.
void run_tool(char key, tools::Context& ctx) {
  switch (key) {
    case '1':
      tools::dialgen::run(ctx);
      break;
    case '2':
      tools::harvest::run(ctx);
      break;
    case '3':
      tools::convert::run_master(ctx);
      break;
    case '4':
      tools::convert::run_typed(ctx);
      break;
    case '5':
      tools::report::run(ctx);
      break;
    default:
      throw std::invalid_argument("no tool on menu key " + std::string(1, key));
  }
}

}  // namespace

std::string tool_failure_in_child(testkit::Harness& h, const FaultCase& c) {
  const std::optional<std::string> out = in_child(c, [&] {
    // The first key picks the tool on the main menu. The tool is called directly here, so only the
    // keys after it are typed.
    h.terminal.type(c.keys.substr(1));
    try {
      run_tool(c.keys.at(0), h.ctx);
    } catch (const runtime::Failure& f) {
      // Gives "step code" in decimal, the same form check_fault builds from the case's expected
      // Step and Code.
      return std::to_string(f.step_number()) + " " + std::to_string(f.code_number());
    } catch (const testkit::ScriptExhausted&) {
    }
    return std::string("none");
  });
  return out.value_or("the tool crashed or was killed");
}

Outcome run_in_child(testkit::Harness& h, const FaultCase& c) {
  const std::optional<std::string> out = in_child(c, [&] {
    h.terminal.type(c.keys);
    // -1 means the script ran out, so the program waits for a key. -3 means a stray exception.
    // Otherwise run_menu's own status is kept.
    int status = -1;
    try {
      status = h.session.run_menu();
    } catch (const testkit::ScriptExhausted&) {
      status = -1;
    } catch (...) {
      status = -3;  // an exception that no one should let out
    }
    // _exit runs no destructors, so the harness's open files are closed here before the parent
    // inspects the drive.
    h.files.close_all();
    std::string rows = std::to_string(status) + "\n";
    // Rows hold no LF: the screen turns every byte into a glyph cell.
    for (int r = 1; r <= console::kRows; ++r) rows += h.row(r) + "\n";
    return rows;
  });
  Outcome o;
  if (!out) return o;
  const std::string& in = *out;
  std::size_t pos = in.find('\n');
  // The parse mirrors the child's layout: "-1\nA\nB\n..." gives status -1, rows[1] "A" and rows[2]
  // "B". Rows stay empty once no line end is left.
  o.status = std::stoi(in.substr(0, pos));
  for (int r = 1; r <= console::kRows && pos != std::string::npos; ++r) {
    const std::size_t next = in.find('\n', pos + 1);
    o.rows[r] = in.substr(pos + 1, next - pos - 1);
    pos = next;
  }
  return o;
}

std::string snapshot(const testkit::Harness& h, const char* relative) {
  const fs::path p = h.drive.path(relative);
  std::error_code ec;
  // Checks go directory, then existence, then regular file. exists follows links, so a link to
  // /dev/full counts as "<device>" and a dangling link as "<missing>". The error_code overloads
  // stop a failed check from throwing.
  if (fs::is_directory(p, ec)) return "<directory>";
  if (!fs::exists(p, ec)) return "<missing>";
  if (!fs::is_regular_file(p, ec)) return "<device>";
  return h.drive.read(relative);
}

runtime::FaultInjector fail_nth(runtime::FileOp op, std::string filename, int err, int nth,
                                std::function<void()> before) {
  // The count sits behind a shared_ptr, so every copy of the returned injector counts the same
  // calls.
  auto seen = std::make_shared<int>(0);
  return [=](runtime::FileOp o, const fs::path& p) {
    // ++*seen is reached only for a matching op and filename. With nth 2, the first match passes,
    // the second fails and later ones pass again. With err 0 the call goes ahead after `before`,
    // so a file removed there is the only fault.
    if (o != op || p.filename() != filename || ++*seen != nth) return 0;
    if (before) before();
    return err;
  };
}

void make_directory(testkit::Harness& h, const char* relative) {
  fs::remove(h.drive.path(relative));
  fs::create_directory(h.drive.path(relative));
  h.drive.write(std::string(relative) + "/KEEP", "x");  // not empty: cannot be renamed over
}

void link_to_dev_full(testkit::Harness& h, const char* relative) {
  fs::remove(h.drive.path(relative));
  fs::create_symlink("/dev/full", h.drive.path(relative));
}

void check_fault(const FaultCase& c) {
  // An earlier dial list and report, which a failed run must leave alone.
  const auto prepare = [&c](testkit::Harness& h) {
    // These are written before c.setup. A setup that removes TELDROP or replaces a name therefore
    // takes them too, and the snapshots below record that.
    h.drive.write(kList, "earlier list");
    h.drive.write(kReport, "earlier report");
    c.setup(h);
  };
  {
    // A separate harness for the tool-alone run keeps its file changes away from the harness the
    // full run is judged on.
    testkit::Harness alone;
    prepare(alone);
    EXPECT_EQ(tool_failure_in_child(alone, c), std::to_string(static_cast<int>(c.step)) + " " +
                                                   std::to_string(static_cast<int>(c.code)))
        << "the step and code of the failure the tool lets out";
  }
  testkit::Harness h;
  prepare(h);
  const std::string master = snapshot(h, kMaster);
  const std::string typed = snapshot(h, kTyped);
  const std::string log = snapshot(h, kLog);
  const std::string list = snapshot(h, kList);
  const std::string report = snapshot(h, kReport);

  const Outcome o = run_in_child(h, c);
  ASSERT_NE(o.status, -2) << "the program crashed or was killed";
  ASSERT_NE(o.status, -3) << "an exception other than a failure left the program";
  // A trailing * asks only for a prefix: "see: *" accepts any row 2 that begins with "see: ".
  if (!c.row2.empty() && c.row2.back() == '*') {
    const std::string prefix = c.row2.substr(0, c.row2.size() - 1);
    EXPECT_EQ(o.rows[2].substr(0, prefix.size()), prefix);
  } else {
    EXPECT_EQ(o.rows[2], c.row2);
  }
  if (!c.row4.empty()) {
    EXPECT_EQ(o.rows[4], c.row4);
  }
  int prompt_row = 0;
  // Takes the first exact match from row 3 on. A prompt ending in a full stop does not match.
  for (int r = 3; r <= console::kRows && prompt_row == 0; ++r) {
    if (o.rows[r] == "Press 'Y' to Continue") prompt_row = r;
  }
  if (c.ends) {
    EXPECT_EQ(o.status, runtime::exit_status::kFailure);
    EXPECT_EQ(prompt_row, 0) << "no restart prompt";
  } else {
    EXPECT_EQ(o.status, -1) << "waits at the restart prompt";
    // Two rows below the message; three below an 80-character one, whose
    // line end leaves a row empty; one more for each row of a detail line
    // (a refused name and its owner).
    int detail_rows = 0;
    for (int r = 3; r < prompt_row; ++r) detail_rows += o.rows[r].empty() ? 0 : 1;
    // A 40-character message with no detail rows puts the prompt on row 4. An 80-character one
    // with one detail row puts it on row 6.
    EXPECT_EQ(prompt_row, (c.row2.size() == 80 ? 5 : 4) + detail_rows);
  }
  if (c.master_vanishes) {
    EXPECT_EQ(snapshot(h, kMaster), "<missing>");
  } else {
    EXPECT_EQ(snapshot(h, kMaster), master) << "MASTER.FIL changed";
  }
  EXPECT_EQ(snapshot(h, kTyped), typed) << "TYPED.LST changed";
  EXPECT_EQ(snapshot(h, kLog), log) << "FAXSEND.LOG changed";
  if (c.list_complete) {
    const std::string now = snapshot(h, kList);
    EXPECT_EQ(now.substr(now.size() - 4), std::string(4, '\0')) << "no end marker";
  } else {
    EXPECT_EQ(snapshot(h, kList), list) << "FAXPHONE.LST changed";
  }
  EXPECT_EQ(snapshot(h, kReport), report) << "REPORT.TXT changed";
  EXPECT_EQ(unfinished_files(h), "") << "new content left beside the files";
}

std::string unfinished_files(const testkit::Harness& h) {
  std::string found;
  std::error_code ec;
  // A missing TELDROP sets ec and ends the loop at once, giving "". Each name found is followed by
  // one blank.
  for (fs::directory_iterator it(h.drive.path("TELDROP"), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find(".teldrop-") != std::string::npos) found += name + " ";
  }
  return found;
}

}  // namespace reliability
