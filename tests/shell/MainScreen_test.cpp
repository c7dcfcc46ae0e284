// The main screen, cell for cell: its text and its colours.
#include "shell/MainScreen.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/Harness.h"

namespace {

using console::make_attr;
using namespace console;

// Expected rows use box-drawing characters for readability; the screen
// holds their code page 437 bytes.
std::string to_cp437(const std::string& utf8) {
  static const std::map<std::string, char> kBox = {{"═", '\xCD'}, {"┌", '\xDA'}, {"┐", '\xBF'},
                                                   {"└", '\xC0'}, {"┘", '\xD9'}, {"─", '\xC4'},
                                                   {"│", '\xB3'}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out.push_back(utf8[i++]);
      continue;
    }
    out.push_back(kBox.at(utf8.substr(i, 3)));
    i += 3;
  }
  return out;
}

// One letter per cell colour of the expected attribute maps.
std::uint8_t attr_of(char key) {
  switch (key) {
    case 'b':
      return make_attr(yellow, blue);
    case 'g':
      return make_attr(yellow, green);
    case 'T':
      return make_attr(bright_white, blue);
    case 'R':
      return make_attr(bright_white, red);
    case 'N':
      return make_attr(blinking(yellow), red);
    case 'G':
      return make_attr(light_green, red);
    case 'c':
      return make_attr(black, cyan);
    case 'k':
      return make_attr(red, black);
    case 'K':
      return make_attr(blinking(red), black);
    case 'r':
      return make_attr(red, cyan);
    case 'w':
      return make_attr(white, white);
    case 'W':
      return make_attr(blinking(red), white);
    case 'm':
      return make_attr(yellow, magenta);
  }
  ADD_FAILURE() << "unknown attribute key " << key;
  return 0;
}

struct ExpectedRow {
  int row;
  std::string text;   // trailing blanks left out
  std::string attrs;  // 80 keys
};

// Rows 8 to 24: the rule, the logo box, the menu box and the version line.
const ExpectedRow kRows[] = {
    {8, "════════════════════════════════════════════════════════════════════════════════",
     "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
    {9, "                                           Depress NUMBER for Desired Option.",
     "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbRRRRRRRRNNNNNNRRRRRRRRRRRRRRRRRRRRRbb"},
    {10, "", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
    {11, "                                               ┌─────────────────────────┐",
     "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbGGGGGGGGGGGGGGGGGGGGGGGGGGGbbbbbb"},
    {12, "                                               │1 - Dial number generator│",
     "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbGNRRRRRRRRRRRRRRRRRRRRRRRRGbbbbbb"},
    {13, "             ┌──────────┐                      │                         │",
     "bbbbbbbbbbbbbccccccccccccbbbbbbbbbbbbbbbbbbbbbbGRRRRRRRRRRRRRRRRRRRRRRRRRGbbbbbb"},
    {14, "             │  Vero    │                      │2 - Log stripper         │",
     "bbbbbbbbbbbbbcbbbbbbbbbbcbbbbbbbbbbbbbbbbbbbbbbGNRRRRRRRRRRRRRRRRRRRRRRRRGbbbbbb"},
    {15, "             │  Sendr   │                      │                         │",
     "bbbbbbbbbbbbbcbbbbbbbbbbcbbbbbbbbbbbbbbbbbbbbbbGRRRRRRRRRRRRRRRRRRRRRRRRRGbbbbbb"},
    {16, "             │          │                      │3 - Master list converter│",
     "bbbbbbbbbbbbbcbbbbbbbbbbcbbbbbbbbbbbbbbbbbbbbbbGNRRRRRRRRRRRRRRRRRRRRRRRRGbbbbbb"},
    {17, "     ....... └─────────.┘                      │                         │",
     "bbbbbkkKkKkkbccccccccccrcbbbbbbbbbbbbbbbbbbbbbbGRRRRRRRRRRRRRRRRRRRRRRRRRGbbbbbb"},
    {18, "     ┌──────────────────────────┐              │4 - Typed list converter │",
     "bbbbbccccccccccccccccccccccccccccbbbbbbbbbbbbbbGNRRRRRRRRRRRRRRRRRRRRRRRRGbbbbbb"},
    {19, "     │                          │              │                         │",
     "bbbbbccccccccccccccccccccccccccccbbbbbbbbbbbbbbGRRRRRRRRRRRRRRRRRRRRRRRRRGbbbbbb"},
    {20, "     │                      .   │              │5 - Print Report         │",
     "bbbbbcccccccccccccccccwwwwwwWwcccbbbbbbbbbbbbbbGNRRRRRRRRRRRRRRRRRRRRRRRRGbbbbbb"},
    {21, "     └─.────────────────────────┘              │                         │",
     "bbbbbccrcccccccccccccccccccccccccbbbbbbbbbbbbbbGRRRRRRRRRRRRRRRRRRRRRRRRRGbbbbbb"},
    {22, "                                               │6 - Exit Program         │",
     "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbGNRRRRRRRRRRRRRRRRRRRRRRRRGbbbbbb"},
    {23, "                                               └─────────────────────────┘",
     "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbGGGGGGGGGGGGGGGGGGGGGGGGGGGbbbbbb"},
    {24, "",  // the version line is checked on its own below
     "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"},
};

class MainScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { shell::draw_main_screen(h.con); }
  testkit::Harness h;
};

// Rows 8-23 hold exactly the tabled characters, each in its tabled colours.
TEST_F(MainScreenTest, RowsMatchTheScreenTableCellForCell) {
  for (const ExpectedRow& e : kRows) {
    std::string text = to_cp437(e.text);
    ASSERT_EQ(e.attrs.size(), 80u) << "row " << e.row;
    for (int col = 1; col <= 80; ++col) {
      const Cell& cell = h.screen().at(e.row, col);
      char want = col <= static_cast<int>(text.size()) ? text[col - 1] : ' ';
      if (e.row != 24) {
        EXPECT_EQ(cell.ch, static_cast<std::uint8_t>(want)) << "row " << e.row << " col " << col;
      }
      EXPECT_EQ(cell.attr, attr_of(e.attrs[col - 1])) << "row " << e.row << " col " << col;
    }
  }
}

// The version line starts with the old version text and fills the row.
TEST_F(MainScreenTest, VersionLineFillsRow24) {
  EXPECT_EQ(h.screen().row_text(24).substr(0, 12), "  Ver. 2.02Q");
  EXPECT_EQ(h.screen().row_text(24).size(), 80u);
  EXPECT_NE(h.screen().at(24, 13).ch, 0);
}

// The banner: green stroke cells only in columns 10-67, "TM" at row 7
// columns 70-71, every other cell a blank blue one.
TEST_F(MainScreenTest, BannerKeepsItsGeometry) {
  bool letters_start = false, letters_end = false;
  for (int row = 1; row <= 7; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const Cell& cell = h.screen().at(row, col);
      if (row == 7 && (col == 70 || col == 71)) {
        EXPECT_EQ(cell.ch, col == 70 ? 'T' : 'M');
        EXPECT_EQ(cell.attr, make_attr(bright_white, blue));
        continue;
      }
      EXPECT_EQ(cell.ch, ' ') << row << "," << col;
      if (cell.attr == make_attr(yellow, green)) {
        EXPECT_TRUE(col >= 10 && col <= 67) << row << "," << col;
        letters_start |= col == 10;
        letters_end |= col == 67;
      } else {
        EXPECT_EQ(cell.attr, make_attr(yellow, blue)) << row << "," << col;
      }
    }
  }
  EXPECT_TRUE(letters_start && letters_end) << "letters span columns 10 to 67";
}

// Drawing ends without a scroll: the cursor waits at row 24 with the normal
// colours set, the border dark grey, and row 25 blank blue.
TEST_F(MainScreenTest, EndsAtRow24WithoutScrollingInNormalColours) {
  EXPECT_EQ(h.con.cursor_row(), 24);
  EXPECT_EQ(h.screen().attr(), make_attr(yellow, blue));
  EXPECT_EQ(h.screen().border(), dark_grey);
  for (int col = 1; col <= 80; ++col)
    EXPECT_EQ(h.screen().at(25, col), (Cell{' ', make_attr(yellow, blue)}));
  EXPECT_EQ(h.screen().at(8, 1).ch, 0xCD) << "nothing scrolled";
  // The cursor stands past the end of row 24: the next output scrolls first.
  const std::string row24 = h.screen().row_text(24);
  h.con.print("x");
  EXPECT_EQ(h.screen().row_text(23), row24);
  EXPECT_EQ(h.row(24), "x");
}

}  // namespace
