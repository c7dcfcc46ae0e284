// The 16 PC colours on terminals of every colour depth, without ever
// changing the terminal's own palette:
//  - 256 colours: the xterm colours 16-255 nearest to the exact PC RGB values
//    (the standard cube and grey ramp, never the user-set colours 0-15);
//  - 16 colours: the ANSI colours (PC blue is ANSI 4, PC red ANSI 1, ...);
//  - 8 colours: bright foregrounds as the base colour in bold; bright
//    backgrounds (only the border has them) as the base colour;
//  - no colour: bold for bright, and reverse video for every cell whose
//    background is not the screen's ground (the background most of its
//    cells have), so banner strokes, input bars and panels that stand out
//    only by their background still stand out.
// A cell whose foreground and background come out the same is drawn blank:
// it looks the same and needs no colour pair of its own (without colour a
// reversed blank is a solid bar, as the coloured one is). Pairs are made as
// combinations first appear, so 8-colour terminals (63 usable pairs) cover
// every combination a run shows.
#pragma once

#include <cstdint>

namespace console {
class Screen;
}

namespace terminal {

enum class ColourDepth { none, eight, sixteen, full };

// How one cell is shown: terminal colour numbers (-1 on a terminal without
// colour) and attributes.
struct CellLook {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool blank = false;  // show a space: the glyph would be invisible anyway
  bool operator==(const CellLook&) const = default;
};

class Palette {
 public:
  explicit Palette(ColourDepth depth) : depth_(depth) {}
  ColourDepth depth() const { return depth_; }

  // The look of a cell with a PC attribute (bits 0-3 fg, 4-6 bg, 7 blink);
  // `ground` is the screen's ground colour 0-7 (screen_ground), used only
  // without colour.
  CellLook cell(std::uint8_t attr, int ground = 0) const;
  // The look of the frame outside the 80x25 text area for a border colour.
  CellLook border(int colour) const;
  // The terminal's number for a PC colour 0-15 at this depth.
  int colour(int pc) const;

 private:
  ColourDepth depth_;
};

// The exact RGB of a PC colour 0-15 (0xRRGGBB).
std::uint32_t pc_rgb(int pc);
// The xterm colour 16-255 nearest to an RGB value.
int xterm256_nearest(std::uint32_t rgb);
// The colour depth to use for a terminal's colour and pair counts: the
// deepest whose colour pairs fit (240 pairs for 16 and 256 colours, 64 for 8).
ColourDepth choose_depth(bool has_colours, int colours, int pairs);
// The background colour 0-7 most cells of the screen have; on a tie,
// `previous` when it is among the most common (so the looks do not flip
// back and forth), otherwise the lowest colour number.
int screen_ground(const console::Screen& screen, int previous);

}  // namespace terminal
