// Terminal safety of the real program: a typed list, a master file and a
// send log holding escape sequences (clear screen, window title, colours,
// cursor moves beyond the screen, cursor show), a C1 control (0x9B), a run
// of BELs and invalid UTF-8 go through the typed list converter (its error
// message shows the fields), the master list converter (its WORKING line
// shows the numbers), the report printer and the harvester, in a 100x30
// pane. After every tool nothing from the data has acted on the terminal:
// the pane title is unchanged, the area outside the 80x25 screen holds no
// text and one colour, the cursor is hidden at the prompt and not where the
// data would move it, and the escape bytes stand on the screen as glyphs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/Tmux.h"

namespace {

using testkit::Tmux;

// Every kind of control a field can carry (no comma, CR or LF: those end
// a field).
const std::string kHostile =
    "\x1b[2J\x1b]0;PWNED\x07\x9b"
    "31m\x1b[41m\x1b[30;95HX\x1b[?25h\xc3\x28\xff\xfe\xed\xa0\x80\x1bP1$r\x1b\\";
const std::string kBells(20, '\x07');

// Nothing from the data has acted on the terminal.
void expect_terminal_untouched(const Tmux& t, const std::string& title, const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(t.pane_format("#{pane_title}"), title);
  EXPECT_EQ(t.pane_format("#{cursor_flag}"), "0") << "cursor shown";
  // Where the data's ESC [30;95H would have put it (the renderer itself
  // may leave the hidden cursor after the border area it paints).
  EXPECT_NE(t.pane_format("#{cursor_x},#{cursor_y}"), "94,29") << "cursor moved by the data";
  std::set<int> outside_bg;
  for (int r = 1; r <= 30; ++r) {
    const auto cells = t.row_styles(r);
    for (std::size_t c = r <= 25 ? 80 : 0; c < cells.size(); ++c) {
      EXPECT_EQ(cells[c].text, " ") << "row " << r << " column " << c + 1;
      outside_bg.insert(cells[c].bg);
    }
  }
  EXPECT_LE(outside_bg.size(), 1u) << "colours outside the 80x25 screen";
}

// Hostile fields through the typed list converter's error message, the
// master list converter's WORKING line, the report and the harvest: the
// terminal's title, cursor and the area around the screen stay untouched.
TEST(TerminalSafety, HostileDataThroughEveryTool) {
  Tmux t(testkit::TmuxOptions{.width = 100, .height = 30});
  // The second record's name is missing: the error message shows its number
  // and the name held from the first record (cut to 41: the BELs and the
  // first escape sequences).
  t.drive().write("TELDROP/TYPED.LST",
                  "476-0100," + kBells + kHostile + "\r\n" + "1" + kHostile + ",");
  std::string master;
  for (int i = 0; i < 3; ++i) {
    master += "47" + std::to_string(i) + "-" + kHostile + "\x07," + kHostile + ",t,96," + kHostile +
              ",c,O," + kHostile + "," + kHostile + "\r\n";
  }
  t.drive().write("TELDROP/MASTER.FIL", master);
  std::string log;
  for (int i = 0; i < 3; ++i) {
    std::string fields;
    for (int f = 1; f <= 15; ++f) {
      fields += f == 7    ? std::string("96")
                : f == 15 ? "476-010" + std::to_string(i)
                          : kHostile + kBells;
      fields += f == 15 ? "\r\n" : "\t";
    }
    log += fields;
  }
  t.drive().write("QL2FAX/FAXSEND.LOG", log);

  t.start_teldrop();
  t.wait_for_text("6 - Exit Program");
  const std::string title = t.pane_format("#{pane_title}");
  expect_terminal_untouched(t, title, "main screen");

  t.type("4");
  t.wait_for_text("otherwise press 'E' to exit.");
  t.type("Y");
  t.wait_for_row(5, "Press 'Y' to Continue");  // below a two-row message
  EXPECT_EQ(t.row(2).rfind("Error in format of TYPED.LST see: 1←[2J←]0;PWNED", 0), 0u) << t.row(2);
  expect_terminal_untouched(t, title, "typed list converter's error screen");

  t.type("Y");
  t.wait_for_text("6 - Exit Program");
  t.type("3");
  t.wait_for_text("Press 'Y' to Continue.");
  EXPECT_NE(t.screen().find("........ WORKING .........472-←[2J←]0;PWNED"), std::string::npos)
      << t.screen();
  expect_terminal_untouched(t, title, "master list converter");

  t.type("Y");
  t.wait_for_text("6 - Exit Program");
  t.type("5");
  t.wait_for_text("Press 'Y' to Continue.");
  expect_terminal_untouched(t, title, "report printer");

  t.type("Y");
  t.wait_for_text("6 - Exit Program");
  t.type("2");
  t.wait_for_text("(Y/N)");
  t.type("N");
  t.wait_for_text("Press 'Y' to Continue.");
  expect_terminal_untouched(t, title, "harvester");
  t.type("Y");
  EXPECT_EQ(t.wait_for_exit(std::chrono::milliseconds(30000)), 0);
  EXPECT_EQ(t.pane_format("#{pane_title}"), title);
}

}  // namespace
