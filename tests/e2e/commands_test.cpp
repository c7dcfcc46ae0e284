// The commands of the real program, run as cron would run them (no
// terminal, TERM unset): each writes byte for byte the files its menu
// option writes in tmux for the same answers, prints its closing texts,
// reports failures as the red screen does, and ends with its status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <map>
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
// its closing texts; the harvest's texts carry its counts.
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
    if (c.command[0] == "harvest") {
      EXPECT_NE(r.out.find("....... COMPLETED!!!!......... "), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("..MASTER.FIL contains "), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("Found One"), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.out, c.closing_texts);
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

}  // namespace
