// Draws the 80x25 screen model through ncurses and picks its colours.
//
// Invariants:
//  - the model is drawn at the top left; cells of the terminal outside it
//    show the model's border colour; on a 24-row terminal rows 1-24 show;
//  - a terminal smaller than 80x24 shows only a notice;
//  - only cells that differ from the last drawn model are touched, and one
//    doupdate() sends a frame;
//  - nothing from a cell reaches the terminal as a control code: every byte
//    is drawn as its glyph (Glyphs.h);
//  - the user's terminal palette is never changed (no init_color);
//  - without colour, cells off the screen's ground are in reverse video
//    (Palette.h), and a change of ground repaints the whole screen.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "console/Screen.h"
#include "terminal/Glyphs.h"
#include "terminal/Palette.h"

namespace terminal {

class Renderer {
 public:
  // The fewest terminal rows that show the screen.
  static constexpr int kMinRows = 24;

  // Choose the glyphs for the locale and the colours the terminal has;
  // once ncurses is set up.
  void start(bool utf8);
  // Bring the terminal up to `screen`.
  void draw(const console::Screen& screen);
  // After the terminal changed size, take the new size and draw the last
  // screen again in full.
  void check_resize();
  // The terminal is too small to show the screen.
  bool too_small() const;

 private:
  int shown_rows() const;
  void paint(int row, int col, std::uint8_t ch, const CellLook& look);
  void paint_border(int colour);
  void place_cursor(const console::Screen& screen);
  void show_notice();
  short pair_for(const CellLook& look);

  Palette palette_{ColourDepth::none};
  GlyphTable glyphs_{};
  std::map<std::pair<int, int>, short> pairs_;
  short next_pair_ = 1;
  console::Screen shown_;  // the model as last drawn
  int ground_ = 0;         // the ground the shown model was drawn on (no colour only)
  bool have_shown_ = false;
  bool repaint_ = true;
};

}  // namespace terminal
