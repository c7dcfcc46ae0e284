// Menu option 5 in the real program: the report printer from the main menu
// and back, through the real error handler's end-of-data recovery.
#include <gtest/gtest.h>

#include <string>

#include "sample/SampleData.h"
#include "support/Tmux.h"

namespace {

// Seven records and an empty last line: REPORT.TXT gets both pages, the
// end of data shows the red screen and comes back blue with the report's
// closing lines on rows 2 and 4; only Y leaves the prompt for the menu.
TEST(Report, MenuOptionFiveWritesTheReportAndReturnsToTheMenu) {
  testkit::Tmux t;
  t.drive().write("TELDROP/MASTER.FIL", sample::make_master_file(7, 5) + "\r\n");
  t.start_teldrop();
  t.wait_for_text("6 - Exit Program");

  t.type("5");
  t.wait_for_row(4, "Press 'Y' to Continue.");
  EXPECT_EQ(t.row(2), "......Report Done!......");
  const auto row2 = t.row_styles(2);
  ASSERT_FALSE(row2.empty());
  EXPECT_EQ(row2[0].bg, 19);  // blue again after the red screen

  t.type("n");
  t.press("Enter");
  t.type("y");
  t.wait_for_text("6 - Exit Program");

  const std::string report = t.drive().read("TELDROP/REPORT.TXT");
  // The first header: the date and time are the real clock's, so only
  // their shape is checked ("MM-DD-YYYY", "HH:MM:SS").
  const std::string head = report.substr(0, 160);
  auto shape = [](std::string s) {
    for (char& c : s)
      if (c >= '0' && c <= '9') c = '9';
    return s;
  };
  EXPECT_EQ(shape(head).substr(0, 158),
            "\r\nDate: 99-99-9999  Time: 99:99:99              PAGE 9 \r\n\r\n" +
                std::string(75, '*') + "\r\n\r\nRECORD NUMBER:  9 \r\n")
      << head;
  EXPECT_EQ(head.substr(head.find("PAGE"), 7), "PAGE 1 ");
  EXPECT_NE(report.find("RECORD NUMBER:  1 \r\n"), std::string::npos);
  EXPECT_NE(report.find("\f\r\n\r\nDate: "), std::string::npos);
  EXPECT_NE(report.find("RECORD NUMBER:  7 \r\n"), std::string::npos);

  t.type("6");
  EXPECT_EQ(t.wait_for_exit(), 0);
}

}  // namespace
