#include "terminal/Palette.h"

#include <array>
#include <limits>

#include "console/Screen.h"

namespace terminal {

namespace {

constexpr std::array<std::uint32_t, 16> kPcRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
    0xAA5500,  // brown: the PC halves the green of dark yellow
    0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// PC colour order (blue before red) to ANSI order (red before blue).
constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// Colour pairs a terminal must offer: every fg/bg combination except the
// equal ones, which show blank; with 8 colours the equal ones in bold are
// still distinct (dark grey on black), and pairs are made only as
// combinations appear, so the 63 usable pairs of an 8-colour terminal do.
constexpr int kPairsFor16 = 16 * 16 - 16;
constexpr int kPairsFor8 = 8 * 8;

int channel(std::uint32_t rgb, int shift) {
  return static_cast<int>((rgb >> shift) & 0xFF);
}

long distance(std::uint32_t a, std::uint32_t b) {
  long d = 0;
  for (int shift : {16, 8, 0}) {
    const long c = channel(a, shift) - channel(b, shift);
    d += c * c;
  }
  return d;
}

std::uint32_t xterm_rgb(int index) {
  if (index >= 232) {
    const auto g = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return g << 16 | g << 8 | g;
  }
  const int i = index - 16;
  const auto r = static_cast<std::uint32_t>(kCubeLevels[i / 36]);
  const auto g = static_cast<std::uint32_t>(kCubeLevels[i / 6 % 6]);
  const auto b = static_cast<std::uint32_t>(kCubeLevels[i % 6]);
  return r << 16 | g << 8 | b;
}

}  // namespace

std::uint32_t pc_rgb(int pc) {
  return kPcRgb[pc & 15];
}

int xterm256_nearest(std::uint32_t rgb) {
  int best = 16;
  long best_distance = std::numeric_limits<long>::max();
  for (int i = 16; i < 256; ++i) {
    const long d = distance(rgb, xterm_rgb(i));
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

ColourDepth choose_depth(bool has_colours, int colours, int pairs) {
  if (!has_colours || colours < 8) return ColourDepth::none;
  if (colours >= 256 && pairs >= kPairsFor16) return ColourDepth::full;
  if (colours >= 16 && pairs >= kPairsFor16) return ColourDepth::sixteen;
  if (pairs >= kPairsFor8) return ColourDepth::eight;
  return ColourDepth::none;
}

int Palette::colour(int pc) const {
  pc &= 15;
  switch (depth_) {
    case ColourDepth::full:
      return xterm256_nearest(kPcRgb[pc]);
    case ColourDepth::sixteen:
      return kAnsi[pc & 7] + (pc & 8);
    case ColourDepth::eight:
      return kAnsi[pc & 7];
    case ColourDepth::none:
      break;
  }
  return -1;
}

CellLook Palette::cell(std::uint8_t attr, int ground) const {
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  CellLook look;
  look.blink = (attr & 0x80) != 0;
  if (depth_ == ColourDepth::none) {
    look.bold = fg >= 8;
    look.reverse = bg != (ground & 7);
    look.blank = fg == bg;
    return look;
  }
  look.fg = colour(fg);
  look.bg = colour(bg);
  look.bold = depth_ == ColourDepth::eight && fg >= 8;
  look.blank = look.fg == look.bg && !look.bold;
  return look;
}

int screen_ground(const console::Screen& screen, int previous) {
  std::array<int, 8> count{};
  for (int r = 1; r <= console::kRows; ++r) {
    for (int c = 1; c <= console::kCols; ++c) ++count[(screen.at(r, c).attr >> 4) & 7];
  }
  int most = 0;
  for (int bg = 1; bg < 8; ++bg) {
    if (count[bg] > count[most]) most = bg;
  }
  if (previous >= 0 && previous < 8 && count[previous] == count[most]) return previous;
  return most;
}

CellLook Palette::border(int colour_number) const {
  CellLook look;
  look.blank = true;
  if (depth_ == ColourDepth::none) return look;
  look.bg = colour(colour_number);
  look.fg = look.bg;
  return look;
}

}  // namespace terminal
