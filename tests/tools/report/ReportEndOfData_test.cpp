// The end of MASTER.FIL inside a record: the failure flash, then the
// report's normal end with what it wrote.
#include <gtest/gtest.h>

#include <string>

#include "ReportFixture.h"

namespace report_test {
namespace {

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

// Each way the data can end: the right report, and the flash's two beeps
// (besides the report's own one) exactly when the end came inside a record.
TEST(ReportEndOfData, EndsTheReportNormally) {
  for (const EndCase& c : end_cases()) {
    SCOPED_TRACE(c.name);
    testkit::Harness h;
    h.drive.write("TELDROP/MASTER.FIL", c.master);
    h.terminal.type("Y");
    tools::report::run(h.ctx);
    EXPECT_EQ(h.drive.read("TELDROP/REPORT.TXT"), c.expected_report);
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
