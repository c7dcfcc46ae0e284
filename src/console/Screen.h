// The 80x25 text screen as a plain value: no I/O, no terminal.
//
// Coordinates are 1-based: rows 1..25 from the top, columns 1..80 from the
// left. A cell is a CP437 byte and a PC attribute byte (bits 0-3 foreground,
// 4-6 background, 7 blink).
//
// Invariants:
//  - printed text and line ends only ever touch rows 1..24 (the print area);
//    row 25 changes only on clear();
//  - scrolling moves rows 2..24 up one and blanks row 24 in the current
//    attribute; row 25 is never scrolled;
//  - "wrap pending": output whose last character lands in row 24 column 80
//    leaves the cursor there and holds the scroll back until the next
//    character or line end; placing the cursor or clearing resets it;
//  - the cursor is always on the screen (rows 1..25, columns 1..80). Only
//    place_cursor() puts it on row 25; the next character written from there
//    is first brought into the print area by a line end (scroll, row 24).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kPrintRows = 24;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// The PC palette by number.
enum class Colour : std::uint8_t {
  black = 0,
  blue = 1,
  green = 2,
  cyan = 3,
  red = 4,
  magenta = 5,
  brown = 6,
  white = 7,
  dark_grey = 8,
  light_blue = 9,
  light_green = 10,
  light_cyan = 11,
  light_red = 12,
  light_magenta = 13,
  yellow = 14,
  bright_white = 15,
};
// The colours go by their names alone (console::yellow); they still never
// pass for numbers.
using enum Colour;

// The number of a colour of the palette.
constexpr int number(Colour c) {
  return static_cast<int>(c);
}

// A foreground: a colour of the palette, steady or blinking. As a number
// the PC adds 16 for blinking: 20 is blinking red, 30 blinking yellow.
struct Foreground {
  Colour colour;
  bool blink = false;
  constexpr Foreground(Colour c, bool blinks = false)  // NOLINT(google-explicit-constructor)
      : colour(c), blink(blinks) {}
  constexpr int number() const { return console::number(colour) + (blink ? 16 : 0); }
};

// The colour `c`, blinking.
constexpr Foreground blinking(Colour c) {
  return Foreground(c, true);
}

class Screen {
 public:
  Screen();

  // Foreground 0..31 (16..31 blink), background 0..15 (taken modulo 8),
  // border 0..15; any may be left out. Out of range: Failure code 5.
  void set_colours(std::optional<int> fg, std::optional<int> bg = std::nullopt,
                   std::optional<int> border = std::nullopt);
  // Blank all 25 rows in the current attribute; cursor to 1,1.
  void clear();
  // Move the cursor; row 1..25, column 1..80, either may be left out.
  void place_cursor(std::optional<int> row, std::optional<int> col);
  // The cursor row; 24 while wrap is pending.
  int cursor_row() const;
  int cursor_col() const { return col_; }

  // Print text at the cursor with the fit rule; control codes act.
  void print(std::string_view text);
  // Print text at the cursor without the fit rule (line input echo).
  void print_unfitted(std::string_view text);
  // Print a number in the number form (" 12 ", "-3 "), fit rule included.
  void print_number(long long n);
  // Cursor to column 1 of the next row, scrolling from row 24.
  void line_end();
  // Rows 2..24 up one; row 24 blanked in the current attribute.
  void scroll_up();

  // Beeps asked for by printed BEL codes since the last call.
  int take_beeps();

  const Cell& at(int row, int col) const { return cells_[(row - 1) * kCols + (col - 1)]; }
  std::uint8_t attr() const { return attr_; }
  Colour border() const { return static_cast<Colour>(border_); }
  bool wrap_pending() const { return wrap_pending_; }
  bool cursor_visible() const { return cursor_visible_; }
  void set_cursor_visible(bool on) { cursor_visible_ = on; }

  // Test helpers: a row's characters (trailing blanks kept), and a text dump
  // of the whole screen, one line per row headed by its number (bytes outside
  // printable ASCII shown as '.').
  std::string row_text(int row) const;
  std::string dump() const;
  // The attributes of a row as two hex digits per cell.
  std::string row_attrs(int row) const;

  bool operator==(const Screen&) const = default;

 private:
  void output(std::string_view text);
  void put_code(std::uint8_t ch, bool last_of_output);
  void put_char(std::uint8_t ch, bool last_of_output);
  void tab(bool last_of_output);
  void move_cursor(std::uint8_t code);
  void perform_pending_wrap();
  void next_row();
  Cell& cell(int row, int col) { return cells_[(row - 1) * kCols + (col - 1)]; }

  std::array<Cell, static_cast<std::size_t>(kRows* kCols)> cells_{};
  std::uint8_t attr_ = 0x07;
  int border_ = 0;
  int row_ = 1;
  int col_ = 1;
  bool wrap_pending_ = false;
  bool cursor_visible_ = false;
  int beeps_ = 0;
};

// Attribute byte for a foreground 0..15 (+16 blink) on a background 0..7.
constexpr std::uint8_t make_attr(int fg, int bg) {
  return static_cast<std::uint8_t>(((fg & 16) ? 0x80 : 0) | ((bg & 7) << 4) | (fg & 15));
}
// Attribute byte for a foreground on a background (taken modulo 8).
constexpr std::uint8_t make_attr(Foreground fg, Colour bg) {
  return make_attr(fg.number(), number(bg));
}

}  // namespace console
