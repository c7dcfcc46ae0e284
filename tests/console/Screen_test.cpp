#include "console/Screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/Failure.h"

namespace console {
namespace {

using runtime::Code;
using runtime::Failure;
using runtime::ProgramEnd;
using runtime::Step;

std::string trimmed(const Screen& s, int row) {
  std::string t = s.row_text(row);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

std::string letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
  return s;
}

// A screen with "rN" written at the start of every print row, so any scroll
// shows as a shifted row.
Screen numbered_rows() {
  Screen s;
  for (int r = 1; r <= kPrintRows; ++r) {
    s.place_cursor(r, 1);
    s.print("r" + std::to_string(r));
  }
  return s;
}

// The screen starts blank white on black, cursor home, border black.
TEST(Screen, StartsBlankWhiteOnBlack) {
  Screen s;
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) ASSERT_EQ(s.at(r, c), (Cell{' ', 0x07})) << r << "," << c;
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 1);
  EXPECT_EQ(s.border(), black);
  EXPECT_FALSE(s.cursor_visible());
}

// Foreground 16..31 blinks, background is taken modulo 8, each given value
// changes only its own part of the attribute.
TEST(Screen, SetColoursBuildsTheAttribute) {
  struct Case {
    std::optional<int> fg, bg, border;
    std::uint8_t attr;
    int border_after;
  };
  const Case cases[] = {
      {14, 1, 8, 0x1E, 8},
      {20, std::nullopt, std::nullopt, 0x84, 0},  // blinking red on the old black
      {std::nullopt, 9, std::nullopt, 0x17, 0},   // 9 shows as blue, not light blue
      {30, 15, 3, 0xFE, 3},                       // blinking yellow on white (15 mod 8 = 7)
      {31, 0, 15, 0x8F, 15},
      {0, 8, 0, 0x00, 0},                          // 8 mod 8: black background
      {std::nullopt, std::nullopt, 12, 0x07, 12},  // border alone leaves the attribute
  };
  for (const Case& c : cases) {
    Screen s;
    s.set_colours(c.fg, c.bg, c.border);
    EXPECT_EQ(s.attr(), c.attr) << "fg " << c.fg.value_or(-1) << " bg " << c.bg.value_or(-1);
    EXPECT_EQ(number(s.border()), c.border_after);
  }
  Screen s;
  s.set_colours(20, 1);
  s.set_colours(7);  // a plain foreground switches blink off and keeps the background
  EXPECT_EQ(s.attr(), 0x17);
}

// Out-of-range colours and cursor places fail with code 5 and change nothing,
// not even the values given in range beside them.
TEST(Screen, OutOfRangeArgumentsFailWithCode5) {
  struct Case {
    const char* what;
    std::function<void(Screen&)> call;
  };
  const Case cases[] = {
      {"fg -1", [](Screen& s) { s.set_colours(-1); }},
      {"fg 32", [](Screen& s) { s.set_colours(32); }},
      {"bg -1", [](Screen& s) { s.set_colours(14, -1); }},
      {"bg 16", [](Screen& s) { s.set_colours(14, 16); }},
      {"border -1", [](Screen& s) { s.set_colours(14, 1, -1); }},
      {"border 16", [](Screen& s) { s.set_colours(14, 1, 16); }},
      {"row 0", [](Screen& s) { s.place_cursor(0, 5); }},
      {"row 26", [](Screen& s) { s.place_cursor(26, std::nullopt); }},
      {"col 0", [](Screen& s) { s.place_cursor(5, 0); }},
      {"col 81", [](Screen& s) { s.place_cursor(std::nullopt, 81); }},
  };
  for (const Case& c : cases) {
    Screen s;
    s.place_cursor(24, 1);
    s.print(letters(80));  // leaves wrap pending, which a failed call must keep
    const Screen before = s;
    try {
      c.call(s);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const Failure& f) {
      EXPECT_EQ(f.code(), Code::illegal_function_call) << c.what;
      EXPECT_EQ(f.step(), Step::console_call) << c.what;
    }
    EXPECT_TRUE(s == before) << c.what;
  }
}

// Clear blanks all 2000 cells in the current attribute, homes the cursor and
// leaves the border alone.
TEST(Screen, ClearFillsTheWholeScreenInTheCurrentColours) {
  Screen s = numbered_rows();
  s.set_colours(14, 1, 8);
  s.clear();
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) ASSERT_EQ(s.at(r, c), (Cell{' ', 0x1E})) << r << "," << c;
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 1);
  EXPECT_EQ(s.border(), dark_grey);
}

// The fit rule: a text of up to 80 characters that would run past column 80
// starts on the next row; a longer text is not moved.
TEST(Screen, FitRuleMovesShortTextsThatDoNotFit) {
  struct Case {
    int col;
    int length;
    int start_row, start_col;
  };
  const Case cases[] = {
      {75, 10, 6, 1},  // does not fit: next row
      {75, 6, 5, 75},  // ends exactly in column 80
      {75, 7, 6, 1},  {1, 80, 5, 1},   {2, 80, 6, 1}, {80, 1, 5, 80},
      {80, 2, 6, 1},  {75, 81, 5, 75},  // longer than a row: starts where it is and wraps
      {1, 200, 5, 1},
  };
  for (const Case& c : cases) {
    Screen s;
    s.place_cursor(5, c.col);
    const std::string text = letters(c.length);
    s.print(text);
    EXPECT_EQ(s.at(c.start_row, c.start_col).ch, 'A')
        << "col " << c.col << " len " << c.length << "\n"
        << s.dump();
    // The text runs on from its start cell across row ends.
    const int start = (c.start_row - 1) * kCols + c.start_col - 1;
    for (int i = 0; i < c.length; ++i) {
      const int cell = start + i;
      ASSERT_EQ(s.at(cell / kCols + 1, cell % kCols + 1).ch, static_cast<std::uint8_t>(text[i]))
          << "col " << c.col << " len " << c.length << " char " << i;
    }
    if (c.start_row == 6) {
      EXPECT_EQ(trimmed(s, 5), "") << "row 5 must stay empty";
    }
  }
}

// A row filled exactly to column 80 has already moved the cursor on, so a
// following line end leaves one empty row.
TEST(Screen, EightyCharactersThenLineEndLeaveAnEmptyRow) {
  Screen s;
  s.place_cursor(5, 1);
  s.print(letters(80));
  EXPECT_EQ(s.cursor_row(), 6);
  EXPECT_EQ(s.cursor_col(), 1);
  s.line_end();
  EXPECT_EQ(s.cursor_row(), 7);
  EXPECT_EQ(s.cursor_col(), 1);
  EXPECT_EQ(s.row_text(5), letters(80));
  EXPECT_EQ(trimmed(s, 6), "");
}

// The last character of an output in row 24 column 80 holds the scroll back;
// the next character performs it first and lands in row 24 column 1.
TEST(Screen, WrapPendingHoldsTheScrollUntilMoreOutput) {
  Screen s = numbered_rows();
  s.place_cursor(24, 1);
  s.print(letters(80));
  EXPECT_TRUE(s.wrap_pending());
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(trimmed(s, 1), "r1") << "nothing may scroll yet";
  EXPECT_EQ(s.row_text(24), letters(80));

  s.print("x");
  EXPECT_FALSE(s.wrap_pending());
  EXPECT_EQ(trimmed(s, 1), "r2");
  EXPECT_EQ(s.row_text(23), letters(80));
  EXPECT_EQ(trimmed(s, 24), "x");
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 2);
}

// With wrap pending the row counts as empty: a short text gets no extra line
// end, so it follows directly on the next row.
TEST(Screen, WrapPendingRowCountsAsEmptyForTheFitRule) {
  Screen s = numbered_rows();
  s.place_cursor(24, 1);
  s.print(letters(80));
  s.print(letters(80));
  EXPECT_EQ(s.row_text(23), letters(80));
  EXPECT_EQ(s.row_text(24), letters(80));
  EXPECT_TRUE(s.wrap_pending());
  EXPECT_EQ(trimmed(s, 1), "r2");
}

// Only the last character of an output holds the scroll: a character in
// column 80 of row 24 with more following scrolls at once.
TEST(Screen, ColumnEightyInsideAnOutputScrollsAtOnce) {
  Screen s = numbered_rows();
  s.place_cursor(24, 1);
  s.print(letters(81));
  EXPECT_FALSE(s.wrap_pending());
  EXPECT_EQ(s.row_text(23), letters(80));
  EXPECT_EQ(trimmed(s, 24), "C");  // the 81st letter
  EXPECT_EQ(trimmed(s, 1), "r2");
}

// A line end after a held scroll performs it first and then its own: the
// 80-character row ends two rows up, as it would anywhere else.
TEST(Screen, LineEndAfterWrapPendingScrollsTwice) {
  Screen s = numbered_rows();
  s.place_cursor(24, 1);
  s.print(letters(80));
  s.line_end();
  EXPECT_EQ(s.row_text(22), letters(80));
  EXPECT_EQ(trimmed(s, 23), "");
  EXPECT_EQ(trimmed(s, 24), "");
  EXPECT_EQ(trimmed(s, 1), "r3");
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 1);
}

// Placing the cursor or clearing drops a held scroll without performing it.
TEST(Screen, PlacingOrClearingDropsAHeldScroll) {
  Screen s = numbered_rows();
  s.place_cursor(24, 1);
  s.print(letters(80));
  s.place_cursor(10, std::nullopt);
  EXPECT_FALSE(s.wrap_pending());
  s.print("x");
  EXPECT_EQ(trimmed(s, 1), "r1");
  EXPECT_EQ(s.at(10, 80).ch, 'x');

  s.place_cursor(24, 80);
  s.print("y");
  EXPECT_TRUE(s.wrap_pending());
  s.clear();
  EXPECT_FALSE(s.wrap_pending());
  s.print("z");
  EXPECT_EQ(trimmed(s, 1), "z");
}

// Scrolling moves rows 2..24 up, blanks row 24 in the current attribute and
// never touches row 25.
TEST(Screen, LineEndOnRow24ScrollsAndKeepsRow25) {
  Screen s;
  s.set_colours(14, 1);
  s.clear();  // row 25 is now yellow on blue
  s.set_colours(15, 4);
  for (int r = 1; r <= kPrintRows; ++r) {
    s.place_cursor(r, 1);
    s.print("r" + std::to_string(r));
  }
  const Screen before = s;
  s.place_cursor(24, 5);
  s.line_end();
  for (int r = 1; r <= 23; ++r) {
    for (int c = 1; c <= kCols; ++c) ASSERT_EQ(s.at(r, c), before.at(r + 1, c)) << r << "," << c;
  }
  for (int c = 1; c <= kCols; ++c) {
    ASSERT_EQ(s.at(24, c), (Cell{' ', 0x4F})) << "row 24 takes the current red background";
    ASSERT_EQ(s.at(25, c), before.at(25, c)) << "row 25 is never scrolled";
  }
  std::string yellow_on_blue;
  for (int c = 1; c <= kCols; ++c) yellow_on_blue += "1E";
  EXPECT_EQ(s.row_attrs(25), yellow_on_blue);
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 1);
}

// Control codes act where the cursor is; every case starts with "MARK" on
// row 1 so an unwanted scroll or clear shows.
TEST(Screen, ControlCodesMoveTheCursor) {
  struct Case {
    const char* what;
    int row, col;
    std::string text;
    int end_row, end_col;
    bool pending;
  };
  const Case cases[] = {
      {"tab from 1", 3, 1, "\t", 3, 9, false},
      {"tab from 5", 3, 5, "\t", 3, 9, false},
      {"tab from 9", 3, 9, "\t", 3, 17, false},
      {"tab from 73 wraps", 3, 73, "\t", 4, 1, false},
      {"tab at row 24 end holds the scroll", 24, 73, "\t", 24, 80, true},
      {"line feed", 3, 5, "\n", 4, 1, false},
      {"carriage return", 3, 5, "\r", 4, 1, false},
      {"home", 10, 10, "\x0b", 1, 1, false},
      {"right", 3, 5, "\x1c", 3, 6, false},
      {"right from 80", 3, 80, "\x1c", 4, 1, false},
      {"right at 24,80 does not scroll", 24, 80, "\x1c", 24, 80, false},
      {"left", 3, 5, "\x1d", 3, 4, false},
      {"left from column 1", 3, 1, "\x1d", 2, 80, false},
      {"left at home", 1, 1, "\x1d", 1, 1, false},
      {"up", 3, 5, "\x1e", 2, 5, false},
      {"up at row 1", 1, 5, "\x1e", 1, 5, false},
      {"down", 3, 5, "\x1f", 4, 5, false},
      {"down at row 24 does not scroll", 24, 5, "\x1f", 24, 5, false},
      {"bell", 3, 5, "\a", 3, 5, false},
  };
  for (const Case& c : cases) {
    Screen s;
    s.print("MARK");
    s.place_cursor(c.row, c.col);
    s.print_unfitted(c.text);
    EXPECT_EQ(s.cursor_row(), c.end_row) << c.what;
    EXPECT_EQ(s.cursor_col(), c.end_col) << c.what;
    EXPECT_EQ(s.wrap_pending(), c.pending) << c.what;
    EXPECT_EQ(trimmed(s, 1), "MARK") << c.what << "\n" << s.dump();
  }
}

// A tab writes spaces in the current attribute over what was there.
TEST(Screen, TabWritesSpaces) {
  Screen s;
  s.print(letters(20));
  s.set_colours(14, 1);
  s.place_cursor(1, 3);
  s.print("\tx");
  EXPECT_EQ(trimmed(s, 1), "AB      xJKLMNOPQRST");
  EXPECT_EQ(s.at(1, 3), (Cell{' ', 0x1E}));
}

// Code 12 clears, code 7 only counts a beep; 0, 8 and 27 are glyphs.
TEST(Screen, FormFeedClearsBellBeepsOtherCodesAreGlyphs) {
  Screen s;
  s.print(
      "abc\x0c"
      "d");
  EXPECT_EQ(trimmed(s, 1), "d");
  s.print(std::string("\a\a", 2));
  EXPECT_EQ(s.take_beeps(), 2);
  EXPECT_EQ(s.take_beeps(), 0);
  EXPECT_EQ(s.cursor_col(), 2);
  s.print(std::string("\0\b\x1b\xcd\xff", 5));
  EXPECT_EQ(s.row_text(1).substr(0, 6), std::string("d\0\b\x1b\xcd\xff", 6));
  EXPECT_EQ(s.cursor_col(), 7);
}

// Text is written in the current attribute.
TEST(Screen, PrintUsesTheCurrentAttribute) {
  Screen s;
  s.set_colours(30, 4);
  s.print("ok");
  EXPECT_EQ(s.at(1, 1), (Cell{'o', 0xCE}));
  EXPECT_EQ(s.at(1, 2), (Cell{'k', 0xCE}));
  EXPECT_EQ(s.at(1, 3), (Cell{' ', 0x07}));
}

// Numbers print in the number form, and the fit rule treats the form as one
// text.
TEST(Screen, PrintNumberUsesTheNumberForm) {
  struct Case {
    long long n;
    std::string text;
  };
  const Case cases[] = {
      {5, " 5 "}, {-12, "-12 "}, {0, " 0 "}, {100000, " 100000 "}, {32767, " 32767 "}};
  for (const Case& c : cases) {
    Screen s;
    s.print_number(c.n);
    EXPECT_EQ(s.row_text(1).substr(0, c.text.size()), c.text);
    EXPECT_EQ(s.cursor_col(), static_cast<int>(c.text.size()) + 1);
  }
  Screen s;
  s.place_cursor(3, 75);
  s.print_number(12345);  // " 12345 " is 7 cells: from 75 it would end in 81
  EXPECT_EQ(trimmed(s, 3), "");
  EXPECT_EQ(trimmed(s, 4), " 12345");
  s.place_cursor(5, 75);
  s.print_number(1234);  // 6 cells end exactly in column 80
  EXPECT_EQ(s.row_text(5).substr(74), " 1234 ");
}

// print_unfitted never adds a line end, even for a short text at a row end.
TEST(Screen, PrintUnfittedWrapsInPlace) {
  Screen s;
  s.place_cursor(2, 75);
  s.print_unfitted("abcdefghij");
  EXPECT_EQ(s.row_text(2).substr(74), "abcdef");
  EXPECT_EQ(trimmed(s, 3), "ghij");
}

// A cursor placed on row 25 writes nothing there: the first character brings
// it into the print area by a line end, and a line end from there scrolls.
TEST(Screen, PlacedOnRow25OutputStaysInThePrintArea) {
  Screen s = numbered_rows();
  s.place_cursor(25, 5);
  EXPECT_EQ(s.cursor_row(), 25);
  s.print("ab");
  EXPECT_EQ(trimmed(s, 25), "");
  EXPECT_EQ(trimmed(s, 24), "ab");
  EXPECT_EQ(trimmed(s, 23), "r24");
  EXPECT_EQ(s.cursor_row(), 24);

  s.place_cursor(25, 1);
  s.line_end();
  EXPECT_EQ(trimmed(s, 25), "");
  EXPECT_EQ(trimmed(s, 23), "ab");
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 1);
}

}  // namespace
}  // namespace console
