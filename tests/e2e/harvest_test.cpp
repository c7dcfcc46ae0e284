// Menu option 2 in the real program: the send log harvester from the main
// menu to the exit screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sample/SampleData.h"
#include "support/Tmux.h"

namespace {

std::vector<std::string> split_lines(const std::string& file) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t end = file.find("\r\n", at);
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Key 2 converts the log, waits at the question (other keys do nothing),
// appends on N, sorts, reports the count, waits for Y and ends through the
// exit screen with status 0; MASTER.FIL holds the old lines and the new
// ones, sorted and without duplicates; the log is unchanged.
TEST(Harvest, MenuOptionTwoToTheExitScreen) {
  testkit::Tmux t;
  const std::string log = sample::make_send_log(400, 21);
  const std::string old = sample::make_master_file(50, 22);
  t.drive().write("QL2FAX/FAXSEND.LOG", log);
  t.drive().write("TELDROP/MASTER.FIL", old);
  t.start_teldrop();
  t.wait_for_text("6 - Exit Program");

  t.type("2");
  t.wait_for_row(6, "Do you want to start a NEW file (otherwise it will add to old file)? (Y/N)");
  EXPECT_EQ(t.row(2), ".......... Converting File ..... Please be patient!");
  EXPECT_EQ(t.row(4), "END OF CONVERTING FILE!");
  t.type("x");
  t.press("Enter");
  t.type("N");
  t.wait_for_text("Press 'Y' to Continue.");
  EXPECT_EQ(t.row(2).rfind("....... COMPLETED!!!!.........", 0), 0u) << t.screen();
  EXPECT_EQ(t.row(4), "....Sorting...........COMPLETE!");
  EXPECT_EQ(t.row(6), ".....Deleting Duplicates!.......");
  EXPECT_EQ(t.row(8), ".....FINISHED updating MASTER.FIL!.......");
  EXPECT_EQ(t.row(12), "Press 'Y' to Continue.");

  const std::vector<std::string> lines = split_lines(t.drive().read("TELDROP/MASTER.FIL"));
  EXPECT_EQ(t.row(10), "..MASTER.FIL contains  " + std::to_string(lines.size()) + "  records..");
  EXPECT_TRUE(std::adjacent_find(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
                return !(a < b);
              }) == lines.end());
  for (const std::string& line : split_lines(old)) {
    EXPECT_TRUE(std::binary_search(lines.begin(), lines.end(), line)) << line;
  }
  EXPECT_GT(lines.size(), 50u);
  EXPECT_FALSE(t.drive().exists("TELDROP/WORKC.FIL"));
  EXPECT_FALSE(t.drive().exists("TELDROP/WORKY.FIL"));
  EXPECT_FALSE(t.drive().exists("TELDROP/WORKS.FIL"));

  t.type("n");
  EXPECT_TRUE(t.running());
  t.type("Y");
  EXPECT_EQ(t.wait_for_exit(), 0);
  EXPECT_NE(t.screen().find("PRESS RETURN TO CONTINUE"), std::string::npos) << t.screen();
  EXPECT_EQ(t.drive().read("QL2FAX/FAXSEND.LOG"), log);
}

}  // namespace
