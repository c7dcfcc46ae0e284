// Whole harvests on small logs: the exact MASTER.FIL bytes and screens, the
// drive's choice of log, and real faults: FAXSEND.LOG is never changed, and
// MASTER.FIL is byte-identical to before whenever the harvest does not
// complete.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "HarvestKit.h"
#include "sample/SampleData.h"
#include "support/TransferLogLines.h"

namespace {

using namespace harvest_test;
using runtime::Code;
using runtime::FileOp;
using runtime::Step;
namespace fs = std::filesystem;
namespace xferfaxlog = testkit::xferfaxlog;

const std::string kDefault = master("476-0100", "03 07 1991", "14:05:09", "96", "JONES PRINTING",
                                    "00:01:12", "O", "Jones Printing", "PRICES.FAX");

Send with_time(std::string time) {
  Send s;
  s.time = std::move(time);
  return s;
}

// A send whose line is exactly `length` characters (without CR LF), padded
// in AD(s).
Send of_length(std::size_t length) {
  Send s;
  s.ads.clear();
  s.end.clear();
  s.ads.assign(length - s.line().size(), 'D');
  s.end = "\r\n";
  return s;
}

std::string lines(std::initializer_list<Send> sends) {
  std::string s;
  for (const Send& x : sends) s += x.line();
  return s;
}

struct Case {
  std::string what;
  std::optional<std::string> old_master;  // nullopt: no MASTER.FIL
  std::optional<std::string> log;         // nullopt: no FAXSEND.LOG
  char answer;
  std::string expected;
};

std::vector<Case> cases() {
  Send not_saved[5];
  const char* bauds[] = {"0", "-5", "0", "", "NONE"};
  for (int i = 0; i < 5; ++i) {
    not_saved[i].baud = bauds[i];
    not_saved[i].time = "10:00:0" + std::to_string(i);
  }
  not_saved[2].connect = "00:01:12";  // BAUD 0 with a positive CONNECT tail

  Send odd;
  odd.fax_id = "A,B\"C@D(E)";
  odd.name = "Caf\x82";

  Send cr1 = with_time("01"), cr2 = with_time("02"), cr3 = with_time("03"), cr4 = with_time("04");
  cr1.fax_id = "X\rY";
  cr2.fax_id = "Z\r";
  cr2.fax = "4760101";
  cr3.fax_id = "W";
  cr3.fax = "4760102";
  cr3.end = "\r\r\n";
  cr4.fax_id = "V";
  cr4.fax = "4760103";
  cr4.end = "\r";

  const Send l119 = of_length(119);
  const Send l120 = of_length(120);
  Send wide_ads;
  wide_ads.ads.assign(300, 'D');
  Send wide_id;
  wide_id.fax_id.assign(300, 'I');

  Send rep[6];
  const char* ids[] = {"", "JONES", "JONES", "JONES", "JONES", "SMITH"};
  for (int i = 0; i < 6; ++i) {
    rep[i].fax_id = ids[i];
    rep[i].time = "0" + std::to_string(i);
  }
  rep[3].baud = "0";

  Send smith;
  smith.fax_id = "SMITH";
  Send paren;
  paren.fax = "(276) 476-0100";

  auto line = [](std::string fax, std::string id, std::string time = "14:05:09",
                 std::string name = "Jones Printing", std::string ads = "PRICES.FAX") {
    return master(fax, "03 07 1991", time, "96", id, "00:01:12", "O", name, ads);
  };

  return {
      {"empty log, NEW", "x\r\n", "", 'Y', ""},
      {"empty log, append keeps old", "a\r\nb\r\n", "", 'N', "a\r\nb\r\n"},
      {"missing log, append", "a\r\n", std::nullopt, 'N', "a\r\n"},
      {"missing master, append creates it", std::nullopt, Send{}.line(), 'N', kDefault + "\r\n"},
      {"one connected send", "", Send{}.line(), 'Y', kDefault + "\r\n"},
      {"BAUD 0 or below never saved", "",
       lines({not_saved[0], not_saved[1], not_saved[2], not_saved[3], not_saved[4]}), 'Y', ""},
      {"odd bytes become spaces", "", odd.line(), 'Y',
       master_file({line("476-0100", "A B C D E ", "14:05:09", "Caf ")})},
      {"CR rules", "", lines({cr1, cr2, cr3, cr4}), 'Y',
       master_file({line("476-0100", "X Y", "01"), line("476-0101", "Z ", "02"),
                    line("4760102 ", "W", "03"), line("4760103 ", "V", "04")})},
      {"line of 119 unchanged", "", l119.line(), 'Y',
       master_file({line("476-0100", "JONES PRINTING", "14:05:09", "Jones Printing", l119.ads)})},
      {"line of 120 blanked", "", l120.line(), 'Y',
       master_file({line("476-0100", "JONES PRINTING", "14:05:09", "Jones" + std::string(9, ' '),
                         l120.ads)})},
      {"field over 255 keeps 255, line measured whole", "", wide_ads.line(), 'Y',
       master_file({line("476-0100", "JONES PRINTING", "14:05:09", "Jones" + std::string(9, ' '),
                         std::string(255, 'D'))})},
      {"FAX ID over 255", "", wide_id.line(), 'Y',
       master_file(
           {line("476-0100", std::string(255, 'I'), "14:05:09", "Jones" + std::string(9, ' '))})},
      {"NEW drops the old lines", "zzz\r\n", Send{}.line(), 'Y', kDefault + "\r\n"},
      {"append merges in order", "zzz\r\n0\r\n", Send{}.line(), 'N',
       master_file({"0", kDefault, "zzz"})},
      {"repeat rule", "", lines({rep[0], rep[1], rep[2], rep[3], rep[4], rep[5]}), 'Y',
       master_file({line("476-0100", "NAME", "00"), line("476-0100", "JONES", "01"),
                    line("476-0100", "NAME", "02"), line("476-0100", "JONES", "04"),
                    line("476-0100", "SMITH", "05")})},
      {"duplicates in one log", "", lines({Send{}, smith, Send{}}), 'N',
       master_file({kDefault, line("476-0100", "SMITH")})},
      {"old master cleaned", "b\r\n\r\na\r\nb\r\nA\r\nab\r\n", "", 'N', "A\r\na\r\nab\r\nb\r\n"},
      {"number in parentheses", "", paren.line(), 'Y',
       master_file({line("276- 476-0100", "JONES PRINTING")})},
  };
}

// Small logs give exactly these master files; the log is never changed and
// no work file remains.
TEST(Harvester, MasterFileTable) {
  for (const Case& c : cases()) {
    testkit::Harness h;
    if (c.old_master) h.drive.write(kMaster, *c.old_master);
    if (c.log) h.drive.write(kLog, *c.log);
    run_harvest(h, c.answer);
    EXPECT_EQ(h.drive.read(kMaster), c.expected) << c.what;
    EXPECT_EQ(h.drive.exists(kLog), c.log.has_value()) << c.what;
    if (c.log) {
      EXPECT_EQ(h.drive.read(kLog), *c.log) << c.what;
    }
    for (const char* work : {"TELDROP/WORKC.FIL", "TELDROP/WORKY.FIL", "TELDROP/WORKS.FIL"}) {
      EXPECT_FALSE(h.drive.exists(work)) << c.what << " " << work;
    }
  }
}

// A second harvest of the same log adds nothing.
TEST(Harvester, DuplicatesAcrossHarvests) {
  testkit::Harness h;
  const std::string log = sample::make_send_log(300, 11);
  h.drive.write(kLog, log);
  run_harvest(h, 'N');
  const std::string first = h.drive.read(kMaster);
  EXPECT_FALSE(first.empty());
  testkit::Harness again;
  again.drive.write(kLog, log);
  again.drive.write(kMaster, first);
  run_harvest(again, 'N');
  EXPECT_EQ(again.drive.read(kMaster), first);
}

// A log of more than 32767 records, every third one not connected: 32-bit
// counts on the screen and one master line per connected call.
TEST(Harvester, MoreThan32767Records) {
  constexpr int kRecords = 33000;
  testkit::Harness h;
  std::string log;
  std::vector<std::string> expected;
  for (int i = 0; i < kRecords; ++i) {
    Send s;
    s.fax_id = "ID" + std::to_string(i);
    s.fax = std::to_string(4700000 + i);
    if (i % 3 == 0) s.baud = "0";
    log += s.line();
    if (i % 3 != 0) {
      const std::string fax = s.fax.substr(0, 3) + "-" + s.fax.substr(3);
      expected.push_back(
          master(fax, "03 07 1991", s.time, s.baud, s.fax_id, s.connect, s.status, s.name, s.ads));
    }
  }
  h.drive.write(kLog, log);
  run_harvest(h, 'Y');
  const std::string found = std::to_string(expected.size());
  EXPECT_EQ(h.drive.read(kMaster), master_file(expected));
  EXPECT_EQ(h.row(2), "....... COMPLETED!!!!......... " + found + "  of  33000");
  EXPECT_EQ(h.row(10), "..MASTER.FIL contains  " + found + "  records..");
}

// The question screen: the conversion's lines, the question on row 6, one
// beep; keys other than Y, y, N, n do nothing and the question is not
// repeated.
TEST(Harvester, QuestionScreenAndKeys) {
  testkit::Harness h;
  h.drive.write(kLog, Send{}.line());
  h.drive.write(kMaster, "old\r\n");
  h.terminal.type("xQ\r1");
  EXPECT_THROW(tools::harvest::run(h.ctx), testkit::ScriptExhausted);
  EXPECT_EQ(h.row(2), ".......... Converting File ..... Please be patient!");
  EXPECT_EQ(h.row(4), "END OF CONVERTING FILE!");
  EXPECT_EQ(h.row(5), "");
  EXPECT_EQ(h.row(6), "Do you want to start a NEW file (otherwise it will add to old file)? (Y/N)");
  EXPECT_EQ(h.row(7), "");
  EXPECT_EQ(h.row(8), "");
  EXPECT_EQ(h.terminal.bells(), 1);
  EXPECT_EQ(h.drive.read(kMaster), "old\r\n");
}

// The screen at the closing prompt of a three-record harvest: record lines
// with counts in the number form, the sort's texts, two beeps in all; keys
// other than Y and y do nothing there.
TEST(Harvester, ClosingScreen) {
  testkit::Harness h;
  Send a, b, c;
  b.baud = "0";
  b.fax = "4760101";
  c.fax = "1 276 476-0102";
  h.drive.write(kLog, lines({a, b, c}));
  h.terminal.type("nNq\r");
  EXPECT_THROW(tools::harvest::run(h.ctx), testkit::ScriptExhausted);
  const std::vector<std::string> rows = {
      "",
      "",
      "Setting-up for log stripping.",
      "............Found One......Saving......476-0100.... 1  of  1",
      "......Looking at....476-0101",
      "............Found One......Saving......1 276 476-0102.... 2  of  3",
      "",
      "....... COMPLETED!!!!......... 2  of  3",
      "",
      "....Sorting...........COMPLETE!",
      "",
      ".....Deleting Duplicates!.......",
      "",
      ".....FINISHED updating MASTER.FIL!.......",
      "",
      "..MASTER.FIL contains  2  records..",
      "",
      "Press 'Y' to Continue.",
      "",
  };
  for (std::size_t r = 0; r < rows.size(); ++r)
    EXPECT_EQ(h.row(static_cast<int>(r + 1)), rows[r]) << r + 1;
  EXPECT_EQ(h.screen().row_text(10).substr(31), std::string(49, ' '));
  EXPECT_EQ(h.screen().row_text(8),
            "....... COMPLETED!!!!......... 2  of  3 " + std::string(40, ' '));
  EXPECT_EQ(h.terminal.bells(), 2);
  // The master file is already complete while the prompt waits.
  EXPECT_EQ(h.drive.read(kMaster),
            master_file({kDefault, master("1 276 476-0102", "03 07 1991", "14:05:09", "96", "NAME",
                                          "00:01:12", "O", "Jones Printing", "PRICES.FAX")}));
}

// Past row 20 the update clears the screen before its count; the sort's
// lines follow from row 4.
TEST(Harvester, ClearsBeforeTheCountWhenLow) {
  testkit::Harness h;
  std::string log;
  for (int i = 0; i < 30; ++i) log += with_time(std::to_string(i)).line();
  h.drive.write(kLog, log);
  run_harvest(h, 'Y');
  EXPECT_EQ(h.row(1), "");
  EXPECT_EQ(h.row(2), "....... COMPLETED!!!!......... 30  of  30");
  EXPECT_EQ(h.row(4), "....Sorting...........COMPLETE!");
  EXPECT_EQ(h.row(10), "..MASTER.FIL contains  30  records..");
  EXPECT_EQ(h.row(12), "Press 'Y' to Continue.");
}

// The drive's setting (TELDROP\HYLAFAX.SET) makes a plain harvest read the
// transfer log; without it the send log is read.
TEST(Harvester, DriveSettingChoosesTheLog) {
  for (const bool with_setting : {true, false}) {
    testkit::Harness h;
    std::filesystem::create_directory(h.drive.path("LOGS"));
    h.drive.write("LOGS/xferfaxlog", xferfaxlog::kSent + "\n");
    h.drive.write(kLog, Send{}.line());
    if (with_setting) h.drive.write("TELDROP/HYLAFAX.SET", "LOGS/xferfaxlog\r\n");
    run_harvest(h, 'Y');
    const std::string master = h.drive.read(kMaster);
    EXPECT_EQ(master.find("Jones Printing,offer.pdf") != std::string::npos, with_setting);
    EXPECT_EQ(master.find("PRICES.FAX") != std::string::npos, !with_setting);
  }
}

const std::string kOldMaster = sample::make_master_file(40, 9);

// Run the harvest with `keys`; the failure it ends with.
runtime::Failure harvest_failure(testkit::Harness& h, const std::string& keys) {
  h.terminal.type(keys);
  try {
    tools::harvest::run(h.ctx);
  } catch (const runtime::Failure& f) {
    return f;
  }
  ADD_FAILURE() << "the harvest completed";
  return runtime::Failure(Code::internal_error, Step::console_call);
}

void expect_failure(const runtime::Failure& f, Step step, Code code) {
  EXPECT_EQ(f.step(), step) << f.step_number();
  EXPECT_EQ(f.code(), code) << f.code_number();
}

// A missing C:\QL2FAX fails the harvest (the fault table has its step and
// code) without creating the folder.
TEST(HarvesterFaults, MissingQl2fax) {
  testkit::Harness h;
  fs::remove_all(h.drive.path("QL2FAX"));
  h.drive.write(kMaster, kOldMaster);
  harvest_failure(h, "NY");
  EXPECT_FALSE(h.drive.exists("QL2FAX"));
  EXPECT_EQ(h.drive.read(kMaster), kOldMaster);
}

// A MASTER.FIL that can be neither created nor appended to fails at the
// answer, before the record loop starts, for either answer.
TEST(HarvesterFaults, MasterNotAccessibleAtTheAnswer) {
  for (const char* keys : {"N", "y"}) {
    testkit::Harness h;
    fs::create_directory(h.drive.path(kMaster));
    h.drive.write(kLog, Send{}.line());
    const runtime::Failure f = harvest_failure(h, keys);
    EXPECT_EQ(f.step(), Step::update_open_master) << keys;
    EXPECT_EQ(h.row(6),
              "Do you want to start a NEW file (otherwise it will add to old file)? (Y/N)");
    EXPECT_TRUE(fs::is_directory(h.drive.path(kMaster)));
  }
}

// A record cut short after saved records: "Error in format of WORKY.FIL",
// and the master is as it was; WORKY.FIL stays.
TEST(HarvesterFaults, FormatErrorAfterSavedRecords) {
  for (char answer : {'N', 'Y'}) {
    testkit::Harness h;
    h.drive.write(kMaster, kOldMaster);
    Send second;
    second.fax = "4760199";
    const std::string log = Send{}.line() + second.line() + "a\tb\tc\td\te\r\n";  // 35 fields
    h.drive.write(kLog, log);
    expect_failure(harvest_failure(h, std::string(1, answer) + "Y"), Step::update_read_record,
                   Code::input_past_end);
    EXPECT_EQ(h.row(5), "............Found One......Saving......476-0199.... 2  of  2");
    EXPECT_EQ(h.drive.read(kMaster), kOldMaster);
    EXPECT_EQ(h.drive.read(kLog), log);
    EXPECT_TRUE(h.drive.exists("TELDROP/WORKY.FIL"));
  }
}

// The folder's sync after the new master is renamed in fails: the sort's
// output failure (the fault table has the write, sync and rename faults).
TEST(HarvesterFaults, InjectedFaultsInTheSort) {
  struct Case {
    std::string what;
    FileOp op;
    std::string file;
    int err;
    Step step;
    Code code;
  };
  const Case cases[] = {
      {"directory sync fails", FileOp::sync, "TELDROP", EIO, Step::sort_output_master,
       Code::disk_media_error},
  };
  for (const Case& c : cases) {
    testkit::Harness h;
    h.drive.write(kMaster, kOldMaster);
    const std::string log = sample::make_send_log(200, 2);
    h.drive.write(kLog, log);
    h.files.set_fault_injector([&](FileOp op, const fs::path& p) {
      return op == c.op && p.filename() == c.file ? c.err : 0;
    });
    const runtime::Failure f = harvest_failure(h, "NY");
    EXPECT_EQ(f.step(), c.step) << c.what;
    EXPECT_EQ(f.code(), c.code) << c.what;
    if (c.file != "TELDROP") {
      EXPECT_EQ(h.drive.read(kMaster), kOldMaster) << c.what;
    }
    EXPECT_EQ(h.drive.read(kLog), log) << c.what;
  }
}

// Killed at any file operation, the harvest leaves MASTER.FIL either as it
// was or complete, never in between; the log is never changed.
TEST(HarvesterFaults, KilledAtAnyFileOperation) {
  const std::string log = sample::make_send_log(60, 6);
  std::string complete;
  {
    testkit::Harness h;
    h.drive.write(kMaster, kOldMaster);
    h.drive.write(kLog, log);
    run_harvest(h, 'N');
    complete = h.drive.read(kMaster);
  }
  ASSERT_NE(complete, kOldMaster);
  bool finished = false;
  int kills = 0;
  for (int k = 1; k < 1000 && !finished; ++k) {
    testkit::Harness h;
    h.drive.write(kMaster, kOldMaster);
    h.drive.write(kLog, log);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int ops = 0;
      h.files.set_fault_injector([&](FileOp, const fs::path&) {
        if (++ops == k) raise(SIGKILL);
        return 0;
      });
      h.terminal.type("NY");
      try {
        tools::harvest::run(h.ctx);
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string now = h.drive.read(kMaster);
    EXPECT_TRUE(now == kOldMaster || now == complete) << "killed at operation " << k;
    EXPECT_EQ(h.drive.read(kLog), log);
    if (WIFSIGNALED(status)) {
      ++kills;
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(now, complete);
      finished = true;
    }
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(kills, 10);
}

}  // namespace
