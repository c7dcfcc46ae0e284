// The report printer: the exact bytes of REPORT.TXT, the shown field
// values, the screen and the closing prompt; and a master file whose data
// end inside a record. (Its failures are rows of the fault table.)
#include <gtest/gtest.h>

#include <string>

#include "ReportFixture.h"

namespace report_test {
namespace {

// One record: every byte of the report, spelled out.
TEST_F(ReportTest, OneRecordGivesOneHeaderAndOneBlock) {
  write_master("5551234,03 07 91,09:15:02,96,ACME FAX,00:45,O,Acme Ltd,PRICES.TXT\r\n");
  run();
  const std::string stars =
      "***************************************************************************";
  EXPECT_EQ(report(),
            "\r\n"
            "Date: 03-07-1991  Time: 14:05:09              PAGE 1 \r\n"
            "\r\n" +
                stars +
                "\r\n"
                "\r\n"
                "RECORD NUMBER:  1 \r\n"
                "FAX #: 5551234    FAX ID: ACME FAX\r\n"
                "NAME: Acme Ltd    BAUD: 9600    STATUS: OK\r\n"
                "DATE: 03 07 91    TIME: 09:15:02    CONNECT: 00:45\r\n"
                "AD(s): PRICES.TXT\r\n"
                "\r\n" +
                stars + "\r\n");
}

// Pages of six: no header for an empty file, a form feed line only between
// pages, record numbers running on across pages.
TEST_F(ReportTest, PagesForRecordCounts) {
  for (int count : {0, 1, 6, 7, 13}) {
    SCOPED_TRACE(count);
    write_master(master_of(count));
    run();
    EXPECT_EQ(report(), report_of(count));
  }
}

// Seven records: page 2 starts with the form feed line, PAGE 2, record 7.
TEST_F(ReportTest, SeventhRecordOpensPageTwo) {
  write_master(master_of(7));
  run();
  const std::string text = report();
  const std::string page_two = kFormFeedLine + header(2) + block(7, sample(7));
  ASSERT_GE(text.size(), page_two.size());
  EXPECT_EQ(text.substr(text.size() - page_two.size()), page_two);
  EXPECT_EQ(text.find("\f"), text.size() - page_two.size());
}

// The clock is read again for every page header.
TEST(ReportClock, EveryPageHeaderReadsTheClock) {
  int calls = 0;
  testkit::Harness h(true, [&calls] {
    std::tm t = testkit::fixed_time();
    t.tm_mday += calls;  // a new day and second on every read
    t.tm_sec += calls;
    ++calls;
    return t;
  });
  h.drive.write("TELDROP/MASTER.FIL", master_of(13));
  h.terminal.type("Y");
  tools::report::run(h.ctx);
  const std::string text = h.drive.read("TELDROP/REPORT.TXT");
  EXPECT_NE(text.find(header(1, "03-07-1991", "14:05:09")), std::string::npos);
  EXPECT_NE(text.find(header(2, "03-08-1991", "14:05:10")), std::string::npos);
  EXPECT_NE(text.find(header(3, "03-09-1991", "14:05:11")), std::string::npos);
  EXPECT_EQ(calls, 3);
}

// A second run replaces REPORT.TXT and numbers its pages from 1 again.
TEST_F(ReportTest, SecondRunReplacesTheReport) {
  write_master(master_of(13));
  run();
  write_master(master_of(1));
  run();
  EXPECT_EQ(report(), report_of(1));
}

// BAUD gets "00" (also when empty); only STATUS "O" and "E" are renamed;
// leading spaces of a field are dropped and trailing ones kept.
TEST_F(ReportTest, ShownFieldValues) {
  struct Case {
    const char* baud;
    const char* status;
    const char* name_line;
  };
  const Case cases[] = {
      {"96", "O", "NAME: N    BAUD: 9600    STATUS: OK"},
      {"144", "E", "NAME: N    BAUD: 14400    STATUS: ERROR"},
      {"", "o", "NAME: N    BAUD: 00    STATUS: o"},
      {"24", "e", "NAME: N    BAUD: 2400    STATUS: e"},
      {"96", "OK", "NAME: N    BAUD: 9600    STATUS: OK"},
      {"96", "O ", "NAME: N    BAUD: 9600    STATUS: O "},        // trailing space: not exactly "O"
      {"  96", "  E", "NAME: N    BAUD: 9600    STATUS: ERROR"},  // leading spaces dropped
      {"96", "", "NAME: N    BAUD: 9600    STATUS: "},
      {"96", "B", "NAME: N    BAUD: 9600    STATUS: B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("baud '") + c.baud + "' status '" + c.status + "'");
    write_master(std::string("1,D,T,") + c.baud + ",ID,C," + c.status + ",N,A\r\n");
    run();
    EXPECT_NE(report().find(std::string("\r\n") + c.name_line + "\r\n"), std::string::npos)
        << report();
  }
}

// The screen: blue, the writing line on row 2, the done line and the prompt
// below it, one beep.
TEST_F(ReportTest, ScreenOfANormalRun) {
  write_master(master_of(2));
  run();
  EXPECT_EQ(h.row(1), "");
  EXPECT_EQ(h.row(2), "Writing report file C:\\TELDROP\\REPORT.TXT.");
  EXPECT_EQ(h.row(3), "");
  EXPECT_EQ(h.row(4), "......Report Done!......");
  EXPECT_EQ(h.row(5), "");
  EXPECT_EQ(h.row(6), "Press 'Y' to Continue.");
  for (int r = 7; r <= 25; ++r) EXPECT_EQ(h.row(r), "") << r;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(h.screen().at(r, c).attr, console::make_attr(console::yellow, console::blue))
          << r << "," << c;
    }
  }
  EXPECT_EQ(h.screen().border(), console::dark_grey);
  EXPECT_EQ(h.terminal.bells(), 1);
}

// Record numbers run past 32767 without an overflow (33000 records, 5500
// full pages).
TEST_F(ReportTest, MoreThan32767Records) {
  write_master(master_of(33000));
  run();
  const std::string text = report();
  EXPECT_NE(text.find(block(32767, sample(32767))), std::string::npos);
  EXPECT_NE(text.find(kFormFeedLine + header(5462) + block(32767, sample(32767))),
            std::string::npos);
  EXPECT_NE(text.find(block(32768, sample(32768))), std::string::npos);
  const std::string tail = kFormFeedLine + header(5500) + block(32995, sample(32995));
  const std::size_t at = text.rfind(tail);
  ASSERT_NE(at, std::string::npos);
  std::string rest = tail;
  for (int n = 32996; n <= 33000; ++n) rest += block(n, sample(n));
  EXPECT_EQ(text.substr(at), rest);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 5499);
}

struct EndCase {
  const char* name;
  std::string master;
  std::string expected_report;
  bool flashed;  // the end came inside a record
};

std::vector<EndCase> end_cases() {
  // A line with one comma too many: its tenth field starts record 2.
  const Rec first = sample(1);
  const Rec second = sample(2);
  std::string ten_fields = line(first);
  ten_fields.insert(ten_fields.size() - 2, ",EXTRA");
  const Rec shifted{"EXTRA",       second.fax,     second.date,   second.time, second.baud,
                    second.fax_id, second.connect, second.status, second.name};
  return {
      {"incomplete last record", master_of(2) + "5559,03 07 91,09:00:00\r\n", report_of(2), true},
      {"empty line after the third record", master_of(3) + "\r\n", report_of(3), true},
      // A page is opened before the read finds nothing: its header stays.
      {"empty line after the sixth record", master_of(6) + "\r\n",
       report_of(6) + kFormFeedLine + header(2), true},
      {"last line without CR LF",
       master_of(7) + line(sample(8)).substr(0, line(sample(8)).size() - 2), report_of(7), true},
      {"tenth field shifts the next record", ten_fields + line(second),
       header(1) + block(1, first) + block(2, shifted), true},
      {"Ctrl-Z ends the data", master_of(2) + "\x1a" + "junk,after\r\n", report_of(2), false},
      {"Ctrl-Z inside a record", master_of(1) + "555,03 07\x1a,x,y,z\r\n", report_of(1), true},
  };
}

// The end of MASTER.FIL inside a record: the failure flash, then the
// report's normal end with what it wrote. Each way the data can end: the
// right report, and the flash's two beeps (besides the report's own one)
// exactly when the end came inside a record.
TEST(ReportEndOfData, EndsTheReportNormally) {
  for (const EndCase& c : end_cases()) {
    SCOPED_TRACE(c.name);
    testkit::Harness h;
    h.drive.write("TELDROP/MASTER.FIL", c.master);
    h.terminal.type("Y");
    const tools::report::Result result = tools::report::run(h.ctx);
    EXPECT_EQ(h.drive.read("TELDROP/REPORT.TXT"), c.expected_report);
    EXPECT_EQ(result.cut_short, c.flashed);
    EXPECT_EQ(h.terminal.bells(), c.flashed ? 3 : 1);
    EXPECT_EQ(h.terminal.keys_left(), 0u);
  }
}

// After the flash the report ends on the cleared blue screen: the done
// line on row 2, the prompt on row 4; two beeps from the handler, one own.
TEST_F(ReportTest, ScreenAfterTheEndOfDataCase) {
  write_master(master_of(1) + "\r\n");
  run();
  EXPECT_EQ(h.row(1), "");
  EXPECT_EQ(h.row(2), "......Report Done!......");
  EXPECT_EQ(h.row(3), "");
  EXPECT_EQ(h.row(4), "Press 'Y' to Continue.");
  EXPECT_EQ(h.row(5), "");
  EXPECT_EQ(h.screen().at(25, 80).attr, console::make_attr(console::yellow, console::blue));
  EXPECT_EQ(h.terminal.bells(), 3);
  EXPECT_EQ(h.terminal.keys_left(), 0u);
}

}  // namespace
}  // namespace report_test
