// The key loop, the exit screen and the restart, driven by scripted keys.
#include "shell/Program.h"

#include <gtest/gtest.h>

#include "support/Harness.h"

namespace {

using namespace console;

class ProgramTest : public ::testing::Test {
 protected:
  // Run the program until it ends; -1 when it is left waiting for a key.
  int run() {
    try {
      return h.session.run_menu();
    } catch (const testkit::ScriptExhausted&) {
      return -1;
    }
  }
  testkit::Harness h;
};

// Key 6 shows the exit screen and ends the program with status 0 without
// waiting for a key.
TEST_F(ProgramTest, SixShowsTheExitScreenAndEnds) {
  h.terminal.type("6");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(h.row(1), "");
  EXPECT_EQ(h.row(2), "PRESS RETURN TO CONTINUE");
  EXPECT_EQ(h.screen().at(2, 1).attr, make_attr(yellow, blue));
  EXPECT_EQ(h.screen().border(), dark_grey);
}

// Keys that are not menu digits do nothing: no redraw, no beep, and the
// digit typed after them still acts.
TEST_F(ProgramTest, OtherKeysAreIgnored) {
  h.terminal.type("xY0789\x1b\r");
  h.terminal.press(console::keys::kF1);
  h.terminal.press(console::keys::kUp);
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(h.terminal.bells(), 0);
  EXPECT_EQ(h.screen().at(12, 49).ch, '1') << "main screen still shown";
  h.terminal.type("6");
  EXPECT_EQ(run(), 0);
}

// A tool that comes back gets the whole main screen redrawn, and a key
// typed ahead of the redraw is acted on.
TEST_F(ProgramTest, ToolComingBackRedrawsTheMainScreen) {
  h.drive.write("TELDROP/MASTER.FIL", "");
  h.terminal.type("5");  // the report on an empty master file
  h.terminal.type("Y");
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(h.row(22).substr(47),
            "\xB3"
            "6 - Exit Program         \xB3");
  EXPECT_EQ(h.row(9).substr(43), "Depress NUMBER for Desired Option.");
}

// A failure shows its message; Y restarts at the main screen, and the
// files the abandoned tool left open are closed, so the same tool runs
// again and fails the same way instead of on its first open.
TEST_F(ProgramTest, RestartClosesFilesSoTheToolRunsAgain) {
  // The last record has no line end: reading its name fails with both the
  // typed list and the dial list open.
  h.drive.write("TELDROP/TYPED.LST", "476-0100,Jones\r\n476-0200,Smith");
  h.terminal.type(
      "4Y"
      "nY"
      "4Y");  // fail, restart, the same tool again
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(h.row(2), "Error in format of TYPED.LST see: 476-0200  Jones");
  EXPECT_EQ(h.row(4), "Press 'Y' to Continue");
  EXPECT_EQ(h.terminal.keys_left(), 0u);
}

}  // namespace

namespace {

// Option 2 reads the source the command line chose: the fax server's
// transfer log, then the exit screen.
// The typed list converter's two ends of the program: E at its question
// (status 0) and a refused number (status 3), with no exit screen.
TEST_F(ProgramTest, TypedListEndsTheProgram) {
  struct Case {
    const char* typed;
    const char* keys;
    int status;
    int message_row;
    const char* message;
  };
  for (const Case& c : {Case{"476-0100,Jones\r\n", "4E", 0, 4,
                             "If file is there, then press 'Y' to continue, otherwise press 'E' "
                             "to exit."},
                        Case{"476-01x0,Jones\r\n", "4Y", 3, 12, "Error in format of 476-01x0"}}) {
    SCOPED_TRACE(c.keys);
    testkit::Harness fresh;
    fresh.drive.write("TELDROP/TYPED.LST", c.typed);
    fresh.drive.write("TELDROP/FAXPHONE.LST", "old list");
    fresh.terminal.type(c.keys);
    EXPECT_EQ(fresh.session.run_menu(), c.status);
    EXPECT_EQ(fresh.row(c.message_row), c.message);
    EXPECT_EQ(fresh.drive.read("TELDROP/FAXPHONE.LST"), "old list");
    EXPECT_EQ(fresh.terminal.keys_left(), 0u);
  }
}

TEST(ProgramHarvestSource, OptionTwoReadsTheTransferLog) {
  testkit::Harness h;
  const std::filesystem::path log = h.drive.path("xferfaxlog");
  testkit::write_host_file(
      log,
      "06/14/24 10:02\tSEND\t000000123\tttyS0\t45\t\"Jones|offer.pdf\"\tfax\t\"4760100\"\t\"ID\"\t"
      "3416105\t2\t0:01:05\t0:00:52\t\"\"\t\"\"\t\"\"\t\"\"\t\"fax\"\t\"\"\n");
  h.drive.write("QL2FAX/FAXSEND.LOG", "");
  h.terminal.type("2YY");
  EXPECT_EQ(h.session.run_menu({tools::harvest::LogSource::Kind::transfer_log, log}), 0);
  EXPECT_EQ(h.drive.read("TELDROP/MASTER.FIL"),
            "476-0100,06 14 24,10:02,144,ID,0:00:52,O,Jones,offer.pdf\r\n");
  EXPECT_EQ(h.row(2), "PRESS RETURN TO CONTINUE");
}

}  // namespace
