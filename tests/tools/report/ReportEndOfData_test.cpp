// The end of MASTER.FIL inside a record: the error handler's in-place
// recovery turns it into the report's normal end, or the failure passes on
// when the handler declines.
#include <gtest/gtest.h>

#include <string>

#include "ReportFixture.h"

namespace report_test {
namespace {

using runtime::Code;
using runtime::Step;

struct EndCase {
  const char* name;
  std::string master;
  std::string expected_report;
  bool recovered;  // the end came inside a record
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

// Each way the data can end: the right report, and a recovery asked for
// exactly when the end came inside a record.
TEST_F(ReportTest, EndOfDataEndsTheReportNormally) {
  for (const EndCase& c : end_cases()) {
    SCOPED_TRACE(c.name);
    recoveries.clear();
    write_master(c.master);
    run();
    EXPECT_EQ(report(), c.expected_report);
    if (c.recovered) {
      ASSERT_EQ(recoveries.size(), 1u);
      EXPECT_EQ(recoveries[0].first, Code::input_past_end);
      EXPECT_EQ(recoveries[0].second, Step::report_read_record);
    } else {
      EXPECT_TRUE(recoveries.empty());
    }
  }
}

// After the recovery the report ends on the cleared blue screen: the done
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
  EXPECT_EQ(h.con.beeps_sounded(), 3);
  EXPECT_EQ(h.terminal.keys_left(), 0u);
}

// Without the shell going on, the read failure leaves the report; no
// REPORT.TXT is put in place and the closing lines never appear.
TEST_F(ReportTest, DeclinedRecoveryPassesTheFailureOn) {
  recover = false;
  write_master(master_of(2) + "5559,03 07 91\r\n");
  try {
    run();
    FAIL() << "the report ended normally";
  } catch (const runtime::Failure& failure) {
    EXPECT_EQ(failure.code(), Code::input_past_end);
    EXPECT_EQ(failure.step(), Step::report_read_record);
  }
  EXPECT_EQ(recoveries.size(), 1u);
  h.files.close_all();
  EXPECT_FALSE(h.drive.exists("TELDROP/REPORT.TXT"));
  EXPECT_EQ(h.row(4), "");
  EXPECT_EQ(h.terminal.keys_left(), 1u);
}

}  // namespace
}  // namespace report_test
