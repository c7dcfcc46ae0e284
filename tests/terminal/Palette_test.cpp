#include "terminal/Palette.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/Screen.h"

namespace terminal {
namespace {

using namespace console;

// On 256 colours each PC colour gets its own nearest cube or grey colour:
// brown is not yellow, dark grey is neither black nor light grey.
TEST(Palette, FullDepthUsesNearestXtermColours) {
  const Palette p(ColourDepth::full);
  const int expected[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                            240, 63, 83, 87, 203, 207, 227, 231};
  std::set<int> seen;
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(p.colour(pc), expected[pc]) << pc;
    seen.insert(p.colour(pc));
  }
  EXPECT_EQ(seen.size(), 16u);
  EXPECT_EQ(xterm256_nearest(0xAA5500), 130);
}

// 16 and 8 colours follow the ANSI order; 8 colours show bright foregrounds
// in bold and bright backgrounds as their base colour.
TEST(Palette, AnsiDepths) {
  const Palette sixteen(ColourDepth::sixteen);
  EXPECT_EQ(sixteen.colour(1), 4);    // blue
  EXPECT_EQ(sixteen.colour(4), 1);    // red
  EXPECT_EQ(sixteen.colour(6), 3);    // brown as dark yellow
  EXPECT_EQ(sixteen.colour(14), 11);  // yellow
  EXPECT_EQ(sixteen.colour(8), 8);    // dark grey

  const Palette eight(ColourDepth::eight);
  const CellLook yellow_on_magenta = eight.cell(0x5E);
  EXPECT_EQ(yellow_on_magenta, (CellLook{3, 5, true, false, false, false}));
  EXPECT_EQ(eight.border(8), (CellLook{0, 0, false, false, false, true}));
}

// Attributes: blink bit, equal colours drawn blank, and monochrome looks.
TEST(Palette, CellLooks) {
  const Palette full(ColourDepth::full);
  EXPECT_TRUE(full.cell(0x80 | 0x40 | 14).blink);  // blinking yellow on red
  EXPECT_FALSE(full.cell(0x4F).blink);
  EXPECT_TRUE(full.cell(0x77).blank);  // white on white panel
  EXPECT_FALSE(full.cell(0x1E).blank);

  const Palette eight(ColourDepth::eight);
  EXPECT_FALSE(eight.cell(0x08).blank);  // dark grey on black is bold black: visible
  EXPECT_TRUE(eight.cell(0x00).blank);
}

// Without colour, a cell off the screen's ground is reversed whatever its
// colours, so what stands out only by its background still stands out; on
// the ground only brightness (bold) and blink are left.
TEST(Palette, MonochromeLooksAgainstTheGround) {
  const Palette mono(ColourDepth::none);
  const struct {
    std::uint8_t attr;
    int ground;
    CellLook look;  // fg, bg, bold, blink, reverse, blank
  } cases[] = {
      {0x1E, number(blue), {-1, -1, true, false, false, false}},   // yellow on blue: normal text
      {0x12, number(blue), {-1, -1, false, false, false, false}},  // dark text on the ground
      {0x10, number(blue), {-1, -1, false, false, false, false}},  // black on blue: still plain
      {0x2E, number(blue), {-1, -1, true, false, true, false}},    // banner stroke, yellow on green
      {0x22, number(blue), {-1, -1, false, false, true, true}},    // green on green: a solid bar
      {0x77, number(blue), {-1, -1, false, false, true, true}},    // white on white panel
      {0x11, number(blue), {-1, -1, false, false, false, true}},   // blue on blue: nothing to see
      {0x30, number(blue), {-1, -1, false, false, true, false}},   // typed text, black on cyan
      {0xCE, number(blue), {-1, -1, true, true, true, false}},     // blinking yellow on red
      {0x04, number(blue), {-1, -1, false, false, true, false}},   // red on black off a blue ground
      {0x4E, number(red), {-1, -1, true, false, false, false}},    // the error screen's own text
      {0x1E, number(red), {-1, -1, true, false, true, false}},  // a blue line on the error screen
      {0x07, number(black), {-1, -1, false, false, false, false}},  // the start screen
      {0x5E, 9, {-1, -1, true, false, true, false}},                // ground taken modulo 8: blue
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mono.cell(c.attr, c.ground), c.look)
        << "attr " << std::hex << int(c.attr) << " ground " << std::dec << c.ground;
  }
}

// Colour terminals ignore the ground: the same attribute looks the same on
// any screen.
TEST(Palette, ColourLooksIgnoreTheGround) {
  for (const ColourDepth depth : {ColourDepth::eight, ColourDepth::sixteen, ColourDepth::full}) {
    const Palette p(depth);
    for (int attr = 0; attr < 256; ++attr) {
      const auto a = static_cast<std::uint8_t>(attr);
      EXPECT_EQ(p.cell(a, number(blue)), p.cell(a, number(black))) << attr;
      EXPECT_EQ(p.cell(a, number(red)), p.cell(a)) << attr;
      EXPECT_FALSE(p.cell(a, number(red)).reverse) << attr;
    }
  }
}

// The ground is the background most cells have; a tie keeps the previous
// ground when it is among the most common, else takes the lowest colour.
TEST(Palette, ScreenGround) {
  Screen screen;  // white on black
  EXPECT_EQ(screen_ground(screen, 0), number(black));
  screen.set_colours(number(yellow), number(blue));
  screen.clear();
  EXPECT_EQ(screen_ground(screen, number(black)), number(blue));
  // Rows 1-12 red and row 13 half red: 1000 red cells against 1000 blue.
  screen.set_colours(number(yellow), number(red));
  screen.place_cursor(1, 1);
  screen.print(std::string(12 * kCols + kCols / 2, ' '));
  EXPECT_EQ(screen_ground(screen, number(blue)), number(blue));
  EXPECT_EQ(screen_ground(screen, number(red)), number(red));
  EXPECT_EQ(screen_ground(screen, number(green)), number(blue));
  screen.print(" ");
  EXPECT_EQ(screen_ground(screen, number(blue)), number(red));
}

// The depth comes from the colour and pair counts the terminal reports.
TEST(Palette, ChooseDepth) {
  EXPECT_EQ(choose_depth(true, 256, 65536), ColourDepth::full);
  EXPECT_EQ(choose_depth(true, 256, 64), ColourDepth::eight);
  EXPECT_EQ(choose_depth(true, 16, 256), ColourDepth::sixteen);
  EXPECT_EQ(choose_depth(true, 8, 64), ColourDepth::eight);
  EXPECT_EQ(choose_depth(true, 8, 32), ColourDepth::none);
  EXPECT_EQ(choose_depth(false, 0, 0), ColourDepth::none);
}

}  // namespace
}  // namespace terminal
