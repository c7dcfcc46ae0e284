#include "console/Palette.h"

#include <gtest/gtest.h>

#include <set>

namespace console {
namespace {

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

  const Palette mono(ColourDepth::none);
  EXPECT_EQ(mono.cell(0x1E), (CellLook{-1, -1, true, false, false, false}));
  EXPECT_EQ(mono.cell(0x30), (CellLook{-1, -1, false, false, true, false}));  // black on cyan
  EXPECT_EQ(mono.cell(0x85), (CellLook{-1, -1, false, true, false, false}));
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
}  // namespace console
