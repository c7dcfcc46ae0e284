/*
 * Draws the main screen: the banner, then rows 8 to 24, each built as runs of foreground,
 * background and text. The runs of every row add up to 80 cells. Rows are printed one after
 * another with no cursor placement, so each full row wraps onto the next. Rows 11 to 23 join the
 * 47-cell picture, the 27-cell menu box and 6 blue cells.
 */
#include "shell/MainScreen.h"

#include <string>
#include <string_view>
#include <vector>

#include "shell/Banner.h"
#include "shell/Version.h"

namespace shell {

namespace {

using namespace console;

// Code page 437 line-drawing characters.
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
constexpr char kDoubleHorizontal = '\xCD';

// One run of cells of a main screen row.
struct Run {
  Foreground fg;
  Colour bg;
  std::string text;
};

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}
std::string repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}

Run blue_blanks(int n) {
  return {yellow, blue, blanks(n)};
}

// Columns 48-74 of rows 11-23: the menu box in light green on red.
std::vector<Run> menu_box_row(int row) {
  static constexpr std::string_view kOptions[] = {
      " - Dial number generator", " - Log stripper", " - Master list converter",
      " - Typed list converter",  " - Print Report", " - Exit Program"};
  // Corners plus 25 rules make the box 27 cells wide, the same as the vertical, 25 inner cells and
  // vertical of the other rows.
  if (row == 11) return {{light_green, red, kTopLeft + repeat(kHorizontal, 25) + kTopRight}};
  if (row == 23) return {{light_green, red, kBottomLeft + repeat(kHorizontal, 25) + kBottomRight}};
  std::vector<Run> runs{{light_green, red, std::string(1, kVertical)}};
  // Even rows 12 to 22 hold options: row 12 gives index 0 and key "1", and row 22 gives index 5
  // and key "6".
  if (row % 2 == 0) {
    int option = (row - 12) / 2;
    std::string text(kOptions[option]);
    runs.push_back({blinking(yellow), red, std::to_string(option + 1)});
    // Padding to 24 makes the key digit plus its text fill the 25 inner cells; the longest option
    // is already 24.
    runs.push_back({bright_white, red, text + blanks(24 - static_cast<int>(text.size()))});
  } else {
    runs.push_back({bright_white, red, blanks(25)});
  }
  runs.push_back({light_green, red, std::string(1, kVertical)});
  return runs;
}

// Columns 1-47 of rows 13-21: the small product picture at the left.
std::vector<Run> picture_row(int row) {
  switch (row) {
    case 13:
      return {blue_blanks(13),
              {black, cyan, kTopLeft + repeat(kHorizontal, 10) + kTopRight},
              blue_blanks(22)};
    case 14:
    case 15:
    case 16: {
      std::string inside = row == 14 ? "  Vero    " : row == 15 ? "  Sendr   " : blanks(10);
      return {blue_blanks(13),
              {black, cyan, std::string(1, kVertical)},
              {yellow, blue, inside},
              {black, cyan, std::string(1, kVertical)},
              blue_blanks(22)};
    }
    case 17:
      // Row 17 is 5+7+1+10+1+1+22 = 47 cells.
      return {blue_blanks(5),
              {red, black, ".."},
              {blinking(red), black, "."},
              {red, black, "."},
              {blinking(red), black, "."},
              {red, black, ".."},
              blue_blanks(1),
              {black, cyan, kBottomLeft + repeat(kHorizontal, 9)},
              {red, cyan, "."},
              {black, cyan, std::string(1, kBottomRight)},
              blue_blanks(22)};
    case 18:
      return {blue_blanks(5),
              {black, cyan, kTopLeft + repeat(kHorizontal, 26) + kTopRight},
              blue_blanks(14)};
    case 19:
      return {blue_blanks(5), {black, cyan, kVertical + blanks(26) + kVertical}, blue_blanks(14)};
    case 20:
      // Row 20 is 5+17+6+1+1+3+14 = 47 cells.
      return {blue_blanks(5),
              {black, cyan, kVertical + blanks(16)},
              {white, white, blanks(6)},
              {blinking(red), white, "."},
              {white, white, blanks(1)},
              {black, cyan, blanks(2) + kVertical},
              blue_blanks(14)};
    case 21:
      return {blue_blanks(5),
              {black, cyan, std::string(1, kBottomLeft) + kHorizontal},
              {red, cyan, "."},
              {black, cyan, repeat(kHorizontal, 24) + kBottomRight},
              blue_blanks(14)};
    default:
      // Rows 11, 12, 22 and 23 have no picture and are blank there.
      return {blue_blanks(47)};
  }
}

// Every run of one main screen row (8-24); each row adds up to 80 cells.
std::vector<Run> main_screen_row(int row) {
  std::vector<Run> runs;
  if (row == 8) return {{yellow, blue, repeat(kDoubleHorizontal, 80)}};
  // 43 + 8 + 6 + 21 + 2 = 80 cells.
  if (row == 9)
    return {blue_blanks(43),
            {bright_white, red, "Depress "},
            {blinking(yellow), red, "NUMBER"},
            {bright_white, red, " for Desired Option. "},
            blue_blanks(2)};
  if (row == 24) {
    std::string line = std::string("  ") + kVersionText + "  teldrop for Linux terminals";
    // Pads to 80 cells, or cuts a longer version line, so the row ends exactly at column 80.
    line.resize(80, ' ');
    return {{yellow, magenta, line}};
  }
  if (row >= 11 && row <= 23) {
    runs = picture_row(row);
    for (Run& r : menu_box_row(row)) runs.push_back(std::move(r));
    runs.push_back(blue_blanks(6));
    return runs;
  }
  // Only row 10 reaches here.
  return {blue_blanks(80)};
}

}  // namespace

void draw_main_screen(Console& con) {
  // Set before clear so the cleared screen is blue.
  con.set_colours(yellow, blue, dark_grey);
  con.clear();
  draw_banner(con);
  for (int row = 8; row <= 24; ++row) {
    for (const Run& run : main_screen_row(row)) {
      con.set_colours(run.fg, run.bg);
      con.print(run.text);
    }
  }
  // The last run left yellow on magenta, so the normal colours are set again for whoever draws
  // next.
  con.set_colours(yellow, blue, dark_grey);
}

}  // namespace shell
