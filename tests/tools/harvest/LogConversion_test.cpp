#include "tools/harvest/LogConversion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <vector>

#include "HarvestKit.h"
#include "sample/SampleData.h"
#include "support/Harness.h"
#include "support/TransferLogLines.h"
#include "tools/harvest/Spinner.h"

namespace {

using tools::harvest::LogConverter;

// The substitution of each log byte: TAB becomes a comma; space, dash, dot,
// digits, colon and letters stay; every other byte becomes a space.
char expected_substitute(int b) {
  if (b == 9) return ',';
  if (b == 32 || b == 45 || b == 46) return static_cast<char>(b);
  if (b >= 48 && b <= 58) return static_cast<char>(b);  // digits, colon
  if (b >= 65 && b <= 90) return static_cast<char>(b);
  if (b >= 97 && b <= 122) return static_cast<char>(b);
  return ' ';  // controls, LF, 33-44, 47, 59-64, 91-96, 123-255
}

// Every byte value other than CR converts by the table.
TEST(LogConversion, SubstitutionTable) {
  for (int b = 0; b < 256; ++b) {
    if (b == 13) continue;
    EXPECT_EQ(tools::harvest::substitute_log_byte(static_cast<unsigned char>(b)),
              expected_substitute(b))
        << "byte " << b;
  }
}

std::string convert_whole(std::string_view log, std::int64_t* steps = nullptr) {
  LogConverter c;
  std::string out;
  c.feed(log, out);
  c.finish(out);
  if (steps) *steps = c.steps();
  return out;
}

// The CR rule (a CR LF pair stays a line end, any other CR becomes a
// space), and the step count (a CR LF pair is one step).
TEST(LogConversion, CrRuleAndSteps) {
  struct Case {
    std::string log, out;
    std::int64_t steps;
  };
  const Case cases[] = {
      {"A\tB\r\n", "A,B\r\n", 4},
      {"\r\t", " ,", 2},       // CR TAB: space comma
      {"\r\r\n", " \r\n", 2},  // CR CR LF: space CR LF
      {"A\r", "A ", 2},        // final CR: space
      {"\r", " ", 1},
      {"\n", " ", 1},  // a lone LF starts a step of its own
      {"\r\n\n", "\r\n ", 2},
      {"\r\",\x1a", "    ", 4},  // the byte after a lone CR still passes the table
      {"", "", 0},
  };
  for (const Case& c : cases) {
    std::int64_t steps = -1;
    EXPECT_EQ(convert_whole(c.log, &steps), c.out) << testing::PrintToString(c.log);
    EXPECT_EQ(steps, c.steps) << testing::PrintToString(c.log);
  }
}

// Converting in blocks of any size gives the bytes and steps of one pass,
// also when a block ends on a CR.
TEST(LogConversion, BlocksGiveTheSameResult) {
  std::mt19937 gen(7);
  const std::string alphabet = "\r\r\r\n\n\tA,\"\x1a\xff ";
  for (int round = 0; round < 200; ++round) {
    std::string log(gen() % 300, ' ');
    for (char& c : log) c = alphabet[gen() % alphabet.size()];
    std::int64_t steps = 0;
    const std::string whole = convert_whole(log, &steps);
    EXPECT_EQ(whole.size(), log.size());
    LogConverter c;
    std::string out;
    for (std::size_t at = 0; at < log.size();) {
      const std::size_t n = std::min<std::size_t>(1 + gen() % 7, log.size() - at);
      c.feed(std::string_view(log).substr(at, n), out);
      at += n;
    }
    c.finish(out);
    EXPECT_EQ(out, whole) << testing::PrintToString(log);
    EXPECT_EQ(c.steps(), steps);
  }
}

// The progress line after 1..5 steps shows the phases 1, 2, 3, 4, 1.
TEST(LogConversion, ProgressLineSpinnerPhases) {
  const std::string message = ".......... Converting File ..... Please be patient! ";
  const char* patterns[] = {"- \\ | / @", "\\ | / - #", "| / - \\ &", "/ - \\ | *", "- \\ | / @"};
  for (int steps = 1; steps <= 5; ++steps) {
    EXPECT_EQ(tools::harvest::progress_text(steps), message + patterns[steps - 1]);
    EXPECT_EQ(tools::harvest::progress_text(steps).size(), 61u);
  }
}

std::string line_of(std::size_t length) {
  std::string s;
  for (std::size_t i = 0; i < length; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

std::string blanked(std::string line) {
  const std::size_t l = line.size();
  if (l >= 120) line.replace(l - 19, 9, 9, ' ');
  return line;
}

// Log bytes -> WORKY.FIL bytes through the whole conversion stage.
TEST(LogConversion, WorkyTable) {
  struct Case {
    std::string what, log, worky;
  };
  const std::vector<Case> cases = {
      {"empty log", "", ""},
      {"one byte", "A", "A\r\n"},
      {"tab to comma", "A\tB\r\n", "A,B\r\n"},
      {"lone LF", "\n", " \r\n"},
      {"CR TAB", "A\r\tB\r\n", "A ,B\r\n"},
      {"CR CR LF", "A\r\r\n", "A \r\n"},
      {"final CR", "A\r", "A \r\n"},
      {"LF after CR LF", "A\r\n\nB\r\n", "A\r\n B\r\n"},
      {"empty line kept", "A\r\n\r\nB\r\n", "A\r\n\r\nB\r\n"},
      {"Ctrl-Z is a space",
       "A\x1a"
       "B\r\n",
       "A B\r\n"},
      {"spaced bytes", "\",/@_~\xc8-.:", "       -.:\r\n"},
      {"line of 119", line_of(119) + "\r\n", line_of(119) + "\r\n"},
      {"line of 120", line_of(120) + "\r\n", blanked(line_of(120)) + "\r\n"},
      {"line of 300 whole", line_of(300) + "\r\n" + line_of(120),
       blanked(line_of(300)) + "\r\n" + blanked(line_of(120)) + "\r\n"},
      {"one long line over blocks", line_of(700000), blanked(line_of(700000)) + "\r\n"},
  };
  for (const Case& c : cases) {
    testkit::Harness h;
    h.drive.write("QL2FAX/FAXSEND.LOG", c.log);
    tools::harvest::convert_log(h.ctx);
    EXPECT_EQ(h.drive.read("TELDROP/WORKY.FIL"), c.worky) << c.what;
    EXPECT_FALSE(h.drive.exists("TELDROP/WORKC.FIL")) << c.what;
    EXPECT_EQ(h.drive.read("QL2FAX/FAXSEND.LOG"), c.log) << c.what;
  }
}

// The blanking positions of a 120-character line are 102 to 110.
TEST(LogConversion, BlankingPositions) {
  std::string line = line_of(120);
  tools::harvest::blank_long_line(line.data(), line.size());
  for (std::size_t p = 1; p <= 120; ++p) {
    EXPECT_EQ(line[p - 1] == ' ', p >= 102 && p <= 110) << p;
  }
}

// A missing FAXSEND.LOG in C:\QL2FAX reads as empty and is not created.
TEST(LogConversion, MissingLogIsEmptyAndNotCreated) {
  testkit::Harness h;
  tools::harvest::convert_log(h.ctx);
  EXPECT_EQ(h.drive.read("TELDROP/WORKY.FIL"), "");
  EXPECT_FALSE(h.drive.exists("QL2FAX/FAXSEND.LOG"));
}

// The screen after the stage: closing text on the progress row, the end
// line two rows below, the cursor after it, normal colours.
TEST(LogConversion, ScreenAfterConversion) {
  testkit::Harness h;
  h.drive.write("QL2FAX/FAXSEND.LOG", "A\tB\r\n");
  tools::harvest::convert_log(h.ctx);
  EXPECT_EQ(h.screen().row_text(2).substr(0, 64),
            ".......... Converting File ..... Please be patient!             ");
  EXPECT_EQ(h.row(1), "");
  EXPECT_EQ(h.row(3), "");
  EXPECT_EQ(h.row(4), "END OF CONVERTING FILE!");
  EXPECT_EQ(h.con.cursor_row(), 5);
  EXPECT_EQ(h.screen().at(2, 1).attr, console::make_attr(console::yellow, console::blue));
  EXPECT_EQ(h.screen().at(25, 80).attr, console::make_attr(console::yellow, console::blue));
  EXPECT_EQ(h.screen().border(), console::dark_grey);
}

// Records every frame's progress row.
class FrameRecorder : public console::Terminal {
 public:
  void draw(const console::Screen& s) override { rows.push_back(s.row_text(2)); }
  std::optional<console::Key> read_key(int) override { return std::nullopt; }
  void beep() override {}
  std::vector<std::string> rows;
};

// Frames taken during a long walk show the progress line moving, always
// with a valid pattern, until the closing text covers it.
TEST(LogConversion, FramesDuringTheWalk) {
  testkit::ScratchDrive drive;
  drive.write("QL2FAX/FAXSEND.LOG", sample::make_send_log(60000, 3));
  FrameRecorder recorder;
  shell::Session session(recorder, drive.root(),
                         {.console = {.sound_tones_in_real_time = false,
                                      .frame_interval = std::chrono::milliseconds(0)}});
  tools::harvest::convert_log(session.ctx);
  session.con.present();
  int progress_frames = 0;
  for (const std::string& row : recorder.rows) {
    const std::string head = row.substr(0, 52);
    const bool closing =
        row.substr(0, 64) == ".......... Converting File ..... Please be patient!             ";
    if (head == ".......... Converting File ..... Please be patient! " && !closing) {
      const std::string pattern = row.substr(52, 9);
      bool valid = false;
      for (int phase = 1; phase <= 4; ++phase)
        valid |= pattern == tools::harvest::spinner_pattern(phase);
      EXPECT_TRUE(valid) << row;
      ++progress_frames;
    }
  }
  EXPECT_GE(progress_frames, 2);
  EXPECT_EQ(recorder.rows.back().substr(0, 64),
            ".......... Converting File ..... Please be patient!             ");
}

}  // namespace

// Harvests of the fax server's transfer log: the exact MASTER.FIL bytes of
// real and layout-built lines, and logs that stop the harvest before
// MASTER.FIL changes.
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
TEST(TransferLogConversion, MasterFileOfEveryLayout) {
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
TEST(TransferLogConversion, Screens) {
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

// A log that cannot be harvested stops the harvest before the question,
// with the failure naming the log (and the line); MASTER.FIL is untouched.
TEST(TransferLogConversion, BadLogsStopBeforeMasterChanges) {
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
TEST(TransferLogConversion, UnreadableLog) {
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
