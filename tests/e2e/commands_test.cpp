// The commands of the real program, run as cron would run them (no
// terminal, TERM unset): each writes byte for byte the files its menu
// option writes in tmux for the same answers, prints its closing texts,
// reports failures as the red screen does, and ends with its status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/DriveLock.h"
#include "sample/SampleData.h"
#include "support/Command.h"
#include "support/Tmux.h"

namespace {

using testkit::Command;
using testkit::Tmux;

constexpr const char* kList = "TELDROP/FAXPHONE.LST";
constexpr const char* kMaster = "TELDROP/MASTER.FIL";
constexpr const char* kTyped = "TELDROP/TYPED.LST";
constexpr const char* kLog = "QL2FAX/FAXSEND.LOG";
constexpr const char* kReport = "TELDROP/REPORT.TXT";
const std::string kMenuLast = "6 - Exit Program";

using Files = std::map<std::string, std::string>;

// One tool: the drive before it, the menu's keys and the text that shows
// the menu option has finished, the command's words, and what it prints.
struct ToolCase {
  std::string name;
  Files before;
  std::string menu_keys;
  std::string menu_done;   // shown at the option's closing prompt
  bool menu_ends = false;  // the option ends the program after its prompt
  std::vector<std::string> command;
  std::string written;
  std::string closing_texts;  // the command's standard output
};

// The sample drive the demo uses, in small.
const Files kSample = {{kLog, sample::make_send_log(120, 51)},
                       {kMaster, sample::make_master_file(60, 52)},
                       {kTyped, sample::make_typed_list(40, 53)},
                       {kList, "earlier list"},
                       {kReport, "earlier report"}};

std::vector<ToolCase> tool_cases() {
  return {
      {"dial",
       kSample,
       "1276-476-\r0000\r0019\r1\r",
       "GOOD LUCK!!",
       false,
       {"dial", "276-476-", "0000", "0019"},
       kList,
       "276-476-0000 IS THE STARTING NUMBER!\n276-476-0019 IS THE LAST NUMBER!\n"
       " 20  total dialing numbers!\n"
       "The program has now finished the job.  There is a file named\n"
       "'TELDROP\\FAXPHONE.LST' in your TELDROP Directory which should now be\n"
       "moved to your QL2FAX directory.\nGOOD LUCK!!\n"},
      {"harvest --append", kSample, "2N", "records..", true, {"harvest", "--append"}, kMaster, ""},
      {"harvest --new", kSample, "2Y", "records..", true, {"harvest", "--new"}, kMaster, ""},
      {"convert-master",
       kSample,
       "3",
       ".............DONE!",
       false,
       {"convert-master"},
       kList,
       ".....Deleting Duplicates!.......\n.....Finished deleting duplicates!.......\n"
       ".............DONE!...........\n"
       "You can now copy new TELDROP\\FAXPHONE.LST file to your QL2FAX Directory.\n"},
      {"convert-typed",
       kSample,
       "4Y",
       ".............DONE!",
       false,
       {"convert-typed"},
       kList,
       ".............DONE!...........\n"
       "You can now copy new TELDROP\\FAXPHONE.LST file to your QL2FAX Directory.\n"},
      {"report",
       kSample,
       "5",
       "Report Done!",
       false,
       {"report"},
       kReport,
       "Writing report file C:\\TELDROP\\REPORT.TXT.\n......Report Done!......\n"},
  };
}

void lay_out(const testkit::ScratchDrive& d, const Files& files) {
  for (const auto& [path, bytes] : files) d.write(path, bytes);
}

// Every file of the drive's two folders, by path.
Files drive_files(const testkit::ScratchDrive& d) {
  Files files;
  for (const char* folder : {"TELDROP", "QL2FAX"}) {
    for (const auto& e : std::filesystem::directory_iterator(d.path(folder))) {
      const std::string name = e.path().filename().string();
      if (name == runtime::DriveLock::kFileName) continue;
      files[std::string(folder) + "/" + name] = d.read(std::string(folder) + "/" + name);
    }
  }
  return files;
}

// The report shows the date and time it was written: two runs differ in
// digits standing where digits stand, nowhere else.
bool same_but_digits(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && !(std::isdigit(static_cast<unsigned char>(a[i])) &&
                          std::isdigit(static_cast<unsigned char>(b[i]))))
      return false;
  }
  return true;
}

// The last line of a command's output, from the files it leaves: the file
// written and its dial list entries (174 bytes each), master records (lines)
// or report records (one per master record) and pages (six records each).
std::string written_line(const testkit::ScratchDrive& d, const std::string& written) {
  const std::string bytes = d.read(written);
  const auto lines = [](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++n;
    return n;
  };
  std::string counts;
  if (written == kList) {
    counts = std::to_string(bytes.size() / 174) + " dial list entries";
  } else if (written == kMaster) {
    counts = std::to_string(lines(bytes)) + " master records";
  } else {
    const std::size_t records = lines(d.read(kMaster));
    counts =
        std::to_string(records) + " records on " + std::to_string((records + 5) / 6) + " pages";
  }
  return "Wrote " + d.path(written).string() + ": " + counts + ".\n";
}

// The menu option in tmux on the case's drive; the drive's files after it.
Files run_menu(const ToolCase& c) {
  Tmux t;
  lay_out(t.drive(), c.before);
  t.start_teldrop();
  t.wait_for_text(kMenuLast);
  t.type(c.menu_keys);
  t.wait_for_text(c.menu_done);
  t.type("Y");
  if (!c.menu_ends) {
    t.wait_for_text(kMenuLast);
    t.type("6");
  }
  EXPECT_EQ(t.wait_for_exit(), 0);
  return drive_files(t.drive());
}

// Each command writes exactly the files its menu option writes, and prints
// its closing texts (the harvest's carry its counts), then a line naming
// the file written and how many entries, records and pages it holds.
TEST(Commands, WriteWhatTheMenuWrites) {
  for (const ToolCase& c : tool_cases()) {
    SCOPED_TRACE(c.name);
    const Files by_menu = run_menu(c);
    testkit::ScratchDrive d;
    lay_out(d, c.before);
    const testkit::CommandResult r = testkit::run_command(d.root(), c.command);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Files by_command = drive_files(d);
    ASSERT_EQ(by_command.size(), by_menu.size());
    for (const auto& [path, bytes] : by_menu) {
      if (path == kReport) {
        EXPECT_TRUE(same_but_digits(by_command.at(path), bytes)) << path;
      } else {
        EXPECT_EQ(by_command.at(path), bytes) << path;
      }
    }
    EXPECT_NE(by_command.at(c.written), c.before.at(c.written));
    const std::string last = written_line(d, c.written);
    ASSERT_GE(r.out.size(), last.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
    if (c.command[0] == "harvest") {
      EXPECT_NE(r.out.find("....... COMPLETED!!!!......... "), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("..MASTER.FIL contains "), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("Found One"), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.out, c.closing_texts + last);
    }
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(testkit::run_command(d.root(),
                                   [&] {
                                     auto words = c.command;
                                     words.push_back("--quiet");
                                     return words;
                                   }())
                  .out,
              "");
  }
}

// Failures: the red screen's message on stderr and status 1, the typed
// list's format stop with status 3, a refused dial answer with the
// dialogue's message and status 2; the user's files as the menu leaves them.
TEST(Commands, FailuresAsTheMenuReportsThem) {
  struct Case {
    std::string name;
    Files before;
    std::vector<std::string> command;
    int status;
    std::string err;
  };
  Files without_master = kSample;
  without_master.erase(kMaster);
  Files bad_typed = kSample;
  bad_typed[kTyped] = "476-0100,Jones\r\n12AB-567,Smith\r\n";
  const Case cases[] = {
      {"report without MASTER.FIL",
       without_master,
       {"report"},
       1,
       "teldrop: Error in Report Print program, could not write to C:\\TELDROP\\MASTER.FIL\n"},
      {"master list without MASTER.FIL",
       without_master,
       {"convert-master"},
       1,
       "teldrop: Error in Master File Convert program, could not open "
       "C:\\TELDROP\\MASTER.FIL\n"},
      {"typed list format stop",
       bad_typed,
       {"convert-typed"},
       3,
       "teldrop: Error in format of 12AB-567\n"},
      {"dial without the final dash",
       kSample,
       {"dial", "276-476", "0000", "0019"},
       2,
       "teldrop: Last digit must be a dash.\n"},
      {"dial with the numbers the wrong way round",
       kSample,
       {"dial", "276-", "0019", "0000", "2"},
       2,
       "teldrop: It appears that you entered a starting number larger than the ending number.\n"},
      {"dial with increment 11",
       kSample,
       {"dial", "276-", "0000", "0019", "11"},
       2,
       "teldrop: Must enter a number between 1 and 10!\n"},
      {"bad command line", kSample, {"harvest"}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::ScratchDrive d;
    lay_out(d, c.before);
    const testkit::CommandResult r = testkit::run_command(d.root(), c.command);
    EXPECT_EQ(r.status, c.status);
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(drive_files(d), c.before) << "the files changed";
  }
}

// A drive that another process holds: the command says so once and waits,
// then does its work; with --no-wait it ends at once with status 75; a
// signal ends the wait with 128 + its number.
TEST(Commands, BusyDrive) {
  testkit::ScratchDrive d;
  lay_out(d, kSample);
  const int lock = ::open((d.path("TELDROP") / runtime::DriveLock::kFileName).c_str(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0664);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);

  const testkit::CommandResult busy = testkit::run_command(d.root(), {"report", "--no-wait"});
  EXPECT_EQ(busy.status, 75);
  EXPECT_NE(busy.err.find("another teldrop is working in"), std::string::npos) << busy.err;
  EXPECT_EQ(d.read(kReport), "earlier report");

  Command ended(d.root(), {"report"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ended.signal(SIGTERM);
  ASSERT_TRUE(ended.wait(std::chrono::seconds(5)));
  EXPECT_EQ(ended.status(), 128 + SIGTERM);

  Command waits(d.root(), {"report"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(waits.running());
  const std::string said =
      "teldrop: another teldrop is working in " + d.path("TELDROP").string() + "; waiting\n";
  EXPECT_EQ(waits.err(), said);
  ::close(lock);
  ASSERT_TRUE(waits.wait());
  EXPECT_EQ(waits.status(), 0);
  EXPECT_EQ(waits.err(), said) << "said once";
  EXPECT_NE(d.read(kReport), "earlier report");
}

// A drive whose lock another process holds, without describing itself.
class HeldDrive {
 public:
  explicit HeldDrive(const testkit::ScratchDrive& d)
      : fd_(::open((d.path("TELDROP") / runtime::DriveLock::kFileName).c_str(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0664)) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot hold the drive");
  }
  ~HeldDrive() { release(); }
  HeldDrive(const HeldDrive&) = delete;
  HeldDrive& operator=(const HeldDrive&) = delete;
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

std::string user_name() {
  const passwd* pw = ::getpwuid(::geteuid());
  return pw != nullptr ? pw->pw_name : "uid " + std::to_string(::geteuid());
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// A colleague's menu at the harvest's question keeps the drive; a command
// with --wait 2 says once who holds it (user, process, what it is doing,
// since when), then gives up after two seconds with status 75, naming the
// holder again; the report is untouched and the colleague's harvest goes on.
TEST(Commands, WaitGivesUpNamingTheHolder) {
  Tmux t;
  lay_out(t.drive(), kSample);
  t.start_teldrop();
  t.wait_for_text(kMenuLast);
  t.type("2");
  t.wait_for_text("Do you want to start a NEW file");
  const auto start = std::chrono::steady_clock::now();
  const testkit::CommandResult r =
      testkit::run_command(t.drive().root(), {"report", "--wait", "2"});
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 75);
  EXPECT_GE(took, std::chrono::seconds(2));
  EXPECT_LT(took, std::chrono::seconds(4));
  const std::string holder = "teldrop: another teldrop is working in " +
                             t.drive().path("TELDROP").string() + ": " + user_name() +
                             ", process " + std::to_string(t.pid()) +
                             ", waiting for an answer at the harvest's question, since ";
  const std::vector<std::string> said = lines_of(r.err);
  ASSERT_EQ(said.size(), 2u) << r.err;
  for (const std::string& line : said) EXPECT_EQ(line.substr(0, holder.size()), holder) << line;
  const std::string since = "MM-DD-YYYY HH:MM:SS";
  EXPECT_EQ(said[0].substr(holder.size() + since.size()), "; waiting");
  EXPECT_EQ(said[1].substr(holder.size() + since.size()), "; gave up after 2 seconds");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(t.drive().read(kReport), "earlier report");
  t.type("N");
  t.wait_for_text("records..");
  t.type("Y");
  EXPECT_EQ(t.wait_for_exit(), 0);
}

// The common options stand before or after the command word; the command
// line says what it does not accept, and why.
TEST(Commands, OptionsBeforeAndAfterTheCommandWord) {
  testkit::ScratchDrive elsewhere;
  const std::string missing = (elsewhere.root() / "nowhere").string();
  const struct {
    std::vector<std::string> words;
    int status;
    bool drive_held;
    std::string err;  // the first line of stderr
  } cases[] = {
      {{"--quiet", "report"}, 0, false, ""},
      {{"report", "--quiet"}, 0, false, ""},
      {{"--no-wait", "report", "--quiet"}, 75, true, ""},
      {{"report", "--no-wait"}, 75, true, ""},
      {{"--wait", "0", "report"}, 75, true, ""},
      {{"report", "--wait=0"}, 75, true, ""},
      {{"--drive", elsewhere.root().string(), "report", "--drive", "DRIVE", "--quiet"},
       0,
       false,
       ""},  // the last --drive counts
      {{"--quiet"}, 2, false, "teldrop: option '--quiet' needs a command"},
      {{"--wait", "soon", "report"},
       2,
       false,
       "teldrop: option '--wait' needs a whole number of seconds up to 31622400, not 'soon'"},
      {{"harvest", "--append", "--new"},
       2,
       false,
       "teldrop: options '--append' and '--new' conflict: give one"},
      {{"report", "--drive", missing},
       2,
       false,
       "teldrop: drive directory '" + missing + "' does not exist"},
      {{"dial", "276-", "0000", "2.5"},
       2,
       false,
       "teldrop: 'dial' LAST must be a whole number, not '2.5'"},
      {{"dial", "276-", "0x10", "0019"},
       2,
       false,
       "teldrop: 'dial' FIRST must be a whole number, not '0x10'"},
      {{"dial", "276-", "0000", "0019", "+2"},
       2,
       false,
       "teldrop: 'dial' STEP must be a whole number, not '+2'"},
  };
  for (const auto& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += " " + w;
    SCOPED_TRACE(words);
    testkit::ScratchDrive d;
    lay_out(d, kSample);
    std::optional<HeldDrive> held;
    if (c.drive_held) held.emplace(d);
    std::vector<std::string> args = c.words;
    for (std::string& w : args) {
      if (w == "DRIVE") w = d.root().string();
    }
    const testkit::CommandResult r = testkit::run_command(d.root(), args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, "");
    if (!c.err.empty()) {
      EXPECT_EQ(lines_of(r.err).at(0), c.err);
    }
    EXPECT_EQ(d.read(kReport) == "earlier report", c.status != 0);
  }
}

// How a test sets up the program's standard output.
enum class Stdout { captured, full_device, closed, reader_gone };

struct Ended {
  int status = -1;
  std::string out;
  std::string err;
};

// Run teldrop with `args` (no terminal, TERM unset) with standard output as
// `how` and standard error captured, or closed when `close_stderr`;
// `meanwhile` runs while it does.
Ended run_with(const std::vector<std::string>& args, Stdout how, bool close_stderr = false,
               const std::function<void()>& meanwhile = {}) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  if (how == Stdout::reader_gone) {
    ::close(out[0]);  // as `| head -1` once it has its line
    out[0] = -1;
  }
  std::vector<std::string> argv = {TELDROP_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    if (how == Stdout::full_device) {
      ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
    } else if (how == Stdout::closed) {
      ::close(STDOUT_FILENO);
    } else {
      ::dup2(out[1], STDOUT_FILENO);
    }
    if (close_stderr) {
      ::close(STDERR_FILENO);
    } else {
      ::dup2(err[1], STDERR_FILENO);
    }
    ::unsetenv("TERM");
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (meanwhile) meanwhile();
  Ended e;
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  e.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  char buf[4096];
  for (const auto& [fd, text] : {std::pair{out[0], &e.out}, std::pair{err[0], &e.err}}) {
    if (fd < 0) continue;
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
      text->append(buf, static_cast<std::size_t>(n));
    ::close(fd);
  }
  return e;
}

// Output that cannot reach its reader (a full device, a closed descriptor, a
// reader that went away) ends a command, --help and --version with status
// 1 and one line on standard error saying so; the command's work is done.
TEST(Commands, LostOutputIsNeverSuccess) {
  const struct {
    Stdout how;
    std::string reason;
  } outputs[] = {
      {Stdout::full_device, "No space left on device"},
      {Stdout::closed, "Bad file descriptor"},
      {Stdout::reader_gone, "Broken pipe"},
  };
  for (const auto& output : outputs) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"report"}, {"--help"}, {"--version"}}) {
      SCOPED_TRACE(output.reason + " for " + words[0]);
      testkit::ScratchDrive d;
      lay_out(d, kSample);
      std::vector<std::string> args = {"--drive", d.root().string()};
      args.insert(args.end(), words.begin(), words.end());
      const Ended e = run_with(args, output.how);
      EXPECT_EQ(e.status, 1);
      EXPECT_EQ(e.err, "teldrop: write error on standard output: " + output.reason + "\n");
      if (words[0] == "report") {
        EXPECT_NE(d.read(kReport), "earlier report");
        EXPECT_EQ(d.read(kReport).find("Report Done"), std::string::npos);
      }
    }
  }
  // Standard output that works is no failure.
  const Ended fine = run_with({"--version"}, Stdout::captured);
  EXPECT_EQ(fine.status, 0);
  EXPECT_EQ(fine.err, "");
}

// Started with standard error closed, a command that waits for a busy drive
// never writes its message into a file of the drive (the lock file would
// take descriptor 2): the message is lost, so the status is 1, and the
// report is written once the drive is free.
TEST(Commands, ClosedStandardErrorAtStart) {
  testkit::ScratchDrive d;
  lay_out(d, kSample);
  HeldDrive held(d);
  const Ended e = run_with({"--drive", d.root().string(), "report"}, Stdout::captured, true, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(d.read(std::string("TELDROP/") + runtime::DriveLock::kFileName), "");
    held.release();
  });
  EXPECT_EQ(e.status, 1);
  EXPECT_NE(e.out.find("Report Done"), std::string::npos) << e.out;
  EXPECT_NE(d.read(kReport), "earlier report");
  EXPECT_EQ(d.read(kReport).find("teldrop"), std::string::npos);
}

// A drive path holding an escape sequence or a newline reaches standard
// output and error only in a visible form: no raw control character that
// could retitle or clear the user's terminal, each message one line.
TEST(Commands, ControlCharactersInTheDrivePathAreShownVisibly) {
  const struct {
    std::string name;
    std::string shown;
  } names[] = {
      {"drive\x1b]2;owned\x07\x1b[2J", "drive\\e]2;owned\\a\\e[2J"},
      {"drive\nsecond line", "drive\\nsecond line"},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.shown);
    testkit::ScratchDrive base;
    const std::filesystem::path root = base.root() / n.name;
    std::filesystem::create_directories(root / "TELDROP");
    const std::string shown_root = base.root().string() + "/" + n.shown;

    const testkit::CommandResult done =
        testkit::run_command(root, {"dial", "276-", "0000", "0019"});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_NE(
        done.out.find("Wrote " + shown_root + "/TELDROP/FAXPHONE.LST: 20 dial list entries.\n"),
        std::string::npos)
        << done.out;

    {
      const int fd = ::open((root / "TELDROP" / runtime::DriveLock::kFileName).c_str(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0664);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::flock(fd, LOCK_EX), 0);
      const testkit::CommandResult busy = testkit::run_command(root, {"report", "--no-wait"});
      ::close(fd);
      EXPECT_EQ(busy.status, 75);
      EXPECT_EQ(busy.err, "teldrop: another teldrop is working in " + shown_root +
                              "/TELDROP; try again later\n");
    }
    const testkit::CommandResult missing =
        testkit::run_command(root, {"report", "--drive", (root / "gone").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(lines_of(missing.err).at(0),
              "teldrop: drive directory '" + shown_root + "/gone' does not exist");
    for (const std::string& text : {done.out, done.err, missing.err}) {
      EXPECT_EQ(text.find('\x1b'), std::string::npos);
      EXPECT_EQ(text.find('\x07'), std::string::npos);
    }
  }
}

}  // namespace
