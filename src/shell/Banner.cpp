/*
 * Paints the seven banner rows with background colour alone: each row's 80 cells are first set to
 * blue, or to green under a '#' of the letter table, then printed as spaces in runs of one colour.
 * "TM" is printed in bright white at columns 70 and 71 of the last row, and the colours end as
 * yellow on blue.
 */
#include "shell/Banner.h"

#include <array>
#include <string_view>

namespace shell {

namespace {

// The word mark, 7 rows high, letters 6 cells wide: '#' is a green stroke
// cell. Each row spans columns 10-67 exactly.
constexpr std::array<std::string_view, 7> kLetters = {
    "######  ######   #        #####    #####    .####.  #####.",
    "  #     #        #        #    #   #    #   #    #  #    #",
    "  #     #        #        #    #   #    #   #    #  #    #",
    "  #     #####    #        #    #   #####    #    #  #####.",
    "  #     #        #        #    #   #  #     #    #  #     ",
    "  #     #        #        #    #   #   #    #    #  #     ",
    "  #     ######   ######   #####    #    #   .####.  #     ",
};
constexpr int kLettersColumn = 10;
constexpr int kTrademarkColumn = 70;

bool is_stroke(char c) {
  return c == '#';
}

}  // namespace

void draw_banner(console::Console& con) {
  using namespace console;
  for (int row = 0; row < 7; ++row) {
    // Background of each of the 80 cells of this row.
    std::array<Colour, kCols> bg{};
    bg.fill(blue);
    for (std::size_t i = 0; i < kLetters[row].size(); ++i)
      if (is_stroke(kLetters[row][i])) bg[kLettersColumn - 1 + i] = green;

    int col = 0;
    while (col < kCols) {
      // The last row's index 69, that is columns 70 and 71, takes the two "TM" characters instead
      // of background spaces.
      if (row == 6 && col == kTrademarkColumn - 1) {
        con.set_colours(bright_white, blue);
        con.print("TM");
        col += 2;
        continue;
      }
      int end = col;
      while (end < kCols && bg[end] == bg[col] && !(row == 6 && end == kTrademarkColumn - 1)) ++end;
      con.set_colours(yellow, bg[col]);
      con.print(std::string(static_cast<std::size_t>(end - col), ' '));
      col = end;
    }
  }
  con.set_colours(yellow, blue);
}

}  // namespace shell
