// Harvests of the fax server's transfer log: the exact MASTER.FIL bytes of
// real and layout-built lines, the drive's setting, and logs that stop the
// harvest before MASTER.FIL changes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "HarvestKit.h"
#include "support/TransferLogLines.h"

namespace {

using namespace harvest_test;
namespace lines = testkit::xferfaxlog;
using runtime::Code;
using runtime::Step;
using tools::harvest::LogSource;

const std::string kOldMaster = "476-0100,01 02 24,09:00,96,OLD,0:01:00,O,Old,old.ps\r\n";

std::string log_of(std::initializer_list<std::string> log_lines) {
  std::string s;
  for (const std::string& l : log_lines) s += l + "\n";
  return s;
}

LogSource transfer_log(const std::filesystem::path& path) {
  return {LogSource::Kind::transfer_log, path};
}

// Every layout and every skipped type in one log: the connected sends are
// saved (the busy call is not), the rest skipped; MASTER.FIL byte for byte,
// the counts, and the log unchanged.
TEST(TransferLogHarvest, MasterFileOfEveryLayout) {
  testkit::Harness h;
  std::string log = log_of({lines::kBusy, lines::kSent, lines::kOlder});
  for (const std::string& skipped : lines::kSkipped) log += skipped + "\n";
  log += log_of({lines::kPlus, lines::kQuote}) + lines::kNoBar;  // the last line without LF
  const std::filesystem::path path = h.drive.path("xferfaxlog");
  testkit::write_host_file(path, log);
  h.drive.write(kMaster, kOldMaster);
  h.terminal.type("NY");
  tools::harvest::run(h.ctx, transfer_log(path));

  EXPECT_EQ(h.drive.read(kMaster),
            "1.276.476.0300,11 30 23,09:15,144,ACME SALES,0:01:40,E,Acme,a.pdf b.pdf\r\n"
            "2764760100,03 02 05,16:41,96,SMITH CO,0:58,O,Smith   Co,menu.ps\r\n"
            "476-0100,01 02 24,09:00,96,OLD,0:01:00,O,Old,old.ps\r\n"
            "476-0100,06 14 24,10:02,144,1 555 476 0100,0:00:52,O,Jones Printing,"
            "offer.pdf price.ps\r\n"
            "476-0101,06 14 24,10:05,144,SAY HI,0:00:31,O,Say  hi  Ltd,x.txt\r\n"
            "476-0102,06 14 24,10:07,144,,0:00:30,O,NAME,invoice 42\r\n");
  EXPECT_EQ(testkit::read_host_file(path), log);
  for (const char* work : {"TELDROP/WORKC.FIL", "TELDROP/WORKY.FIL", "TELDROP/WORKS.FIL"})
    EXPECT_FALSE(h.drive.exists(work)) << work;
}

// The same screens as a send log harvest: the conversion's lines and the
// question, then the record lines and the counts (2 send records, 1
// connected; the RECV record is not counted).
TEST(TransferLogHarvest, Screens) {
  testkit::Harness h;
  const std::filesystem::path path = h.drive.path("xferfaxlog");
  testkit::write_host_file(path, log_of({lines::kSent, lines::kBusy, lines::kSkipped[0]}));
  EXPECT_THROW(tools::harvest::run(h.ctx, transfer_log(path)), testkit::ScriptExhausted);
  EXPECT_EQ(h.row(2), ".......... Converting File ..... Please be patient!");
  EXPECT_EQ(h.row(4), "END OF CONVERTING FILE!");
  EXPECT_EQ(h.row(6), "Do you want to start a NEW file (otherwise it will add to old file)? (Y/N)");

  testkit::Harness again;
  testkit::write_host_file(again.drive.path("xferfaxlog"), testkit::read_host_file(path));
  again.terminal.type("Y");
  EXPECT_THROW(tools::harvest::run(again.ctx, transfer_log(again.drive.path("xferfaxlog"))),
               testkit::ScriptExhausted);
  const std::vector<std::string> rows = {
      "",
      "",
      "Setting-up for log stripping.",
      "............Found One......Saving......476-0100.... 1  of  1",
      "......Looking at....555-0001",
      "",
      "....... COMPLETED!!!!......... 1  of  2",
  };
  for (std::size_t r = 0; r < rows.size(); ++r)
    EXPECT_EQ(again.row(static_cast<int>(r + 1)), rows[r]) << r + 1;
  EXPECT_EQ(again.row(17), "Press 'Y' to Continue.");
}

// The drive's setting (TELDROP\HYLAFAX.SET) makes a plain harvest read the
// transfer log; without it the send log is read.
TEST(TransferLogHarvest, DriveSettingChoosesTheLog) {
  for (const bool with_setting : {true, false}) {
    testkit::Harness h;
    std::filesystem::create_directory(h.drive.path("LOGS"));
    h.drive.write("LOGS/xferfaxlog", log_of({lines::kSent}));
    h.drive.write(kLog, Send{}.line());
    if (with_setting) h.drive.write("TELDROP/HYLAFAX.SET", "LOGS/xferfaxlog\r\n");
    run_harvest(h, 'Y');
    const std::string master = h.drive.read(kMaster);
    EXPECT_EQ(master.find("Jones Printing,offer.pdf") != std::string::npos, with_setting);
    EXPECT_EQ(master.find("PRICES.FAX") != std::string::npos, !with_setting);
  }
}

// A log that cannot be harvested stops the harvest before the question,
// with the failure naming the log (and the line); MASTER.FIL is untouched.
TEST(TransferLogHarvest, BadLogsStopBeforeMasterChanges) {
  std::string cut = lines::kSent.substr(0, lines::kSent.find("\t\"\"\t\"\"\t\"\"\t\"fax\""));
  std::string bad_params = lines::kSent;
  bad_params.replace(bad_params.find("3416105"), 7, "14.4k");
  struct Case {
    std::string what;
    std::optional<std::string> log;  // nullopt: missing
    bool directory = false;          // a folder in the log's place
    Step step;
    Code code;
    std::string line;  // after the log's path in the failure's detail
  };
  const Case cases[] = {
      {"cut line", log_of({lines::kBusy, lines::kSkipped[0], cut, lines::kSent}), false,
       Step::harvest_transfer_log_cut, Code::input_past_end, ", line 3"},
      {"cut last line", log_of({lines::kSent}) + cut, false, Step::harvest_transfer_log_cut,
       Code::input_past_end, ", line 2"},
      {"field 10 not a number", log_of({lines::kSent, bad_params}), false,
       Step::harvest_transfer_log_params, Code::input_past_end, ", line 2"},
      {"missing log", std::nullopt, false, Step::harvest_open_transfer_log, Code::file_not_found,
       ""},
      {"a folder in its place", std::nullopt, true, Step::harvest_open_transfer_log,
       Code::path_file_access_error, ""},
  };
  for (const Case& c : cases) {
    testkit::Harness h;
    const std::filesystem::path path = h.drive.path("xferfaxlog");
    if (c.log) testkit::write_host_file(path, *c.log);
    if (c.directory) std::filesystem::create_directory(path);
    h.drive.write(kMaster, kOldMaster);
    h.terminal.type("YY");
    try {
      tools::harvest::run(h.ctx, transfer_log(path));
      ADD_FAILURE() << c.what << ": the harvest completed";
    } catch (const runtime::Failure& f) {
      EXPECT_EQ(f.step(), c.step) << c.what;
      EXPECT_EQ(f.code(), c.code) << c.what;
      EXPECT_EQ(f.detail(), path.string() + c.line) << c.what;
    }
    EXPECT_EQ(h.drive.read(kMaster), kOldMaster) << c.what;
    EXPECT_EQ(h.terminal.keys_left(), 2u) << c.what << ": the question came first";
    if (c.log) {
      EXPECT_EQ(testkit::read_host_file(path), *c.log) << c.what;
    }
  }
}

// A log the file layer cannot read (the server's mode 600 to another user,
// made real by the fault injector since tests run as root).
TEST(TransferLogHarvest, UnreadableLog) {
  testkit::Harness h;
  const std::filesystem::path path = h.drive.path("xferfaxlog");
  testkit::write_host_file(path, log_of({lines::kSent}));
  h.drive.write(kMaster, kOldMaster);
  h.files.set_fault_injector([&](runtime::FileOp op, const std::filesystem::path& p) {
    return op == runtime::FileOp::open && p == path ? EACCES : 0;
  });
  h.terminal.type("YY");
  try {
    tools::harvest::run(h.ctx, transfer_log(path));
    ADD_FAILURE() << "the harvest completed";
  } catch (const runtime::Failure& f) {
    EXPECT_EQ(f.step(), Step::harvest_open_transfer_log);
    EXPECT_EQ(f.code(), Code::path_file_access_error);
    EXPECT_EQ(f.detail(), path.string());
  }
  EXPECT_EQ(h.drive.read(kMaster), kOldMaster);
}

}  // namespace
