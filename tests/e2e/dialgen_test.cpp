// Menu option 1 in the real program: the dial list generator from the main
// menu through its questions (one wrong answer on the way) to FAXPHONE.LST
// and back to the menu.
#include <gtest/gtest.h>

#include <string>

#include "console/Screen.h"
#include "support/Tmux.h"
#include "terminal/Palette.h"

namespace {

// The 256-colour number the program shows a PC colour as.
int xterm(console::Colour pc) {
  return terminal::xterm256_nearest(terminal::pc_rgb(console::number(pc)));
}

const std::string kFixedQ = "What is the desired fixed phone number string?  (i.e. 276-476-)";

// A too short fixed part gets its message in yellow on red; the accepted
// answers write ten entries 276-476-0000 to 0009; the closing prompt ignores
// n and Enter, and y goes back to the main menu.
TEST(DialGenerator, MenuOptionOneWritesTheListAndReturnsToTheMenu) {
  testkit::Tmux t;
  t.start_teldrop();
  t.wait_for_text("6 - Exit Program");

  t.type("1");
  t.wait_for_row(8, kFixedQ);
  EXPECT_EQ(t.row(1),
            "This is a FAX phone number generator utility.  The program will ask several");

  // Typing shows black on cyan on the field row.
  t.type("27");
  t.wait_for_row(9, "27");
  const auto typed = t.row_styles(9);
  ASSERT_GE(typed.size(), 2u);
  EXPECT_EQ(typed[0].text, "2");
  EXPECT_EQ(typed[0].fg, xterm(console::black));
  EXPECT_EQ(typed[0].bg, xterm(console::cyan));
  t.press("Enter");
  t.wait_for_row(15, kFixedQ);
  EXPECT_EQ(t.row(12), "The fixed number size was incorrect or not a number.");
  const auto message = t.row_styles(12);
  ASSERT_FALSE(message.empty());
  EXPECT_EQ(message[0].fg, xterm(console::yellow));
  EXPECT_EQ(message[0].bg, xterm(console::red));

  t.type("276-476-");
  t.press("Enter");
  t.wait_for_text("starting number?  (i.e. 0000)");
  t.type("0000");
  t.press("Enter");
  t.wait_for_text("last number of the block of variable-digit extensions?");
  t.type("0009");
  t.press("Enter");
  t.wait_for_text("Enter the desired increment number (1 to 10).");
  t.type("1");
  t.press("Enter");

  t.wait_for_row(23, "Press 'Y' to Continue.");
  EXPECT_EQ(t.row(9), "276-476-0000 IS THE STARTING NUMBER!");
  EXPECT_EQ(t.row(10), "276-476-0009 IS THE LAST NUMBER!");
  EXPECT_EQ(t.row(12), " 10  total dialing numbers!");
  EXPECT_EQ(t.row(15), "         Writing..........276-476-0009");
  EXPECT_EQ(t.row(21), "GOOD LUCK!!");

  t.type("n");
  t.press("Enter");
  t.press("F1");
  EXPECT_EQ(t.row(23), "Press 'Y' to Continue.");
  t.type("y");
  t.wait_for_text("6 - Exit Program");

  const std::string list = t.drive().read("TELDROP/FAXPHONE.LST");
  ASSERT_EQ(list.size(), 1740u);
  EXPECT_EQ(list.substr(0, 6), std::string("\0"
                                           "1NAME",
                                           6));
  EXPECT_EQ(list.substr(45, 13), std::string("276-476-0000\0", 13));
  EXPECT_EQ(list.substr(174 * 9 + 45, 13), std::string("276-476-0009\0", 13));
  EXPECT_EQ(list.substr(1740 - 45), std::string(41, ' ') + std::string(4, '\0'));

  t.type("6");
  EXPECT_EQ(t.wait_for_exit(), 0);
}

}  // namespace
