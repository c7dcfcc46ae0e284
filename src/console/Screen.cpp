// The 80x25 screen model: colours, cursor, printing, line ends and scrolling.
//
// Coordinates are 1-based (row 1..25, column 1..80). The cursor is always
// on the screen. Every move of the cursor to the next row goes through
// next_row(), the one place that scrolls; put_char() decides whether that
// move happens at once or is held back as "wrap pending" (row 24 column 80,
// last character of an output). Row 25 is written only by clear().
#include "console/Screen.h"

#include <algorithm>
#include <cstring>

#include "runtime/Failure.h"
#include "runtime/Numbers.h"

namespace console {

namespace {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kHome = 11;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kCursorRight = 28;
constexpr std::uint8_t kCursorLeft = 29;
constexpr std::uint8_t kCursorUp = 30;
constexpr std::uint8_t kCursorDown = 31;

// Codes that act instead of showing a glyph (0 and 8 are glyphs).
constexpr bool is_control_code(std::uint8_t ch) {
  return ch == kBell || (ch >= kTab && ch <= kCarriageReturn) ||
         (ch >= kCursorRight && ch <= kCursorDown);
}

[[noreturn]] void illegal_call() {
  throw runtime::Failure(runtime::Code::illegal_function_call, runtime::Step::console_call);
}

bool in_range(const std::optional<int>& v, int lo, int hi) {
  return !v || (*v >= lo && *v <= hi);
}

}  // namespace

Screen::Screen() {
  cells_.fill(Cell{' ', attr_});
}

void Screen::set_colours(std::optional<int> fg, std::optional<int> bg, std::optional<int> border) {
  if (!in_range(fg, 0, 31) || !in_range(bg, 0, 15) || !in_range(border, 0, 15)) illegal_call();
  if (fg) attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (*fg & 15) | ((*fg & 16) ? 0x80 : 0));
  if (bg) attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((*bg & 7) << 4));
  if (border) border_ = *border;
}

void Screen::clear() {
  cells_.fill(Cell{' ', attr_});
  row_ = 1;
  col_ = 1;
  wrap_pending_ = false;
}

void Screen::place_cursor(std::optional<int> row, std::optional<int> col) {
  if (!in_range(row, 1, kRows) || !in_range(col, 1, kCols)) illegal_call();
  if (row) row_ = *row;
  if (col) col_ = *col;
  wrap_pending_ = false;
}

int Screen::cursor_row() const {
  return wrap_pending_ ? kPrintRows : row_;
}

void Screen::print(std::string_view text) {
  // Fit rule: a text that fits on a row but not in what is left of this one
  // starts on the next row. With wrap pending the row counts as empty.
  const std::size_t n = text.size();
  if (n > 0 && n <= static_cast<std::size_t>(kCols) && !wrap_pending_ &&
      static_cast<std::size_t>(col_) + n - 1 > static_cast<std::size_t>(kCols)) {
    line_end();
  }
  output(text);
}

void Screen::print_unfitted(std::string_view text) {
  output(text);
}

void Screen::print_number(long long n) {
  print(runtime::number_form(n));
}

void Screen::line_end() {
  perform_pending_wrap();
  next_row();
}

void Screen::scroll_up() {
  Cell* first = &cell(1, 1);
  std::memmove(first, first + kCols, sizeof(Cell) * kCols * (kPrintRows - 1));
  std::fill_n(&cell(kPrintRows, 1), kCols, Cell{' ', attr_});
}

int Screen::take_beeps() {
  const int n = beeps_;
  beeps_ = 0;
  return n;
}

void Screen::output(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // Fast path: a run of glyphs that stays left of column 80 on a print
    // row needs neither the wrap rule nor a scroll.
    if (!wrap_pending_ && row_ <= kPrintRows) {
      Cell* out = &cell(row_, col_);
      const std::size_t room = static_cast<std::size_t>(kCols - col_);
      const std::size_t stop = std::min(n, i + room);
      const std::size_t start = i;
      while (i < stop && !is_control_code(static_cast<std::uint8_t>(text[i]))) {
        *out++ = Cell{static_cast<std::uint8_t>(text[i]), attr_};
        ++i;
      }
      col_ += static_cast<int>(i - start);
      if (i == n) break;
    }
    put_code(static_cast<std::uint8_t>(text[i]), i + 1 == n);
    ++i;
  }
}

void Screen::put_code(std::uint8_t ch, bool last_of_output) {
  switch (ch) {
    case kBell:
      ++beeps_;
      break;
    case kTab:
      tab(last_of_output);
      break;
    case kLineFeed:
    case kCarriageReturn:
      line_end();
      break;
    case kHome:
      place_cursor(1, 1);
      break;
    case kFormFeed:
      clear();
      break;
    case kCursorRight:
    case kCursorLeft:
    case kCursorUp:
    case kCursorDown:
      move_cursor(ch);
      break;
    default:
      put_char(ch, last_of_output);
      break;
  }
}

void Screen::put_char(std::uint8_t ch, bool last_of_output) {
  perform_pending_wrap();
  // Only a placed cursor stands on row 25; writing never touches that row.
  if (row_ == kRows) next_row();
  cell(row_, col_) = Cell{ch, attr_};
  if (col_ < kCols) {
    ++col_;
  } else if (row_ == kPrintRows && last_of_output) {
    wrap_pending_ = true;
  } else {
    next_row();
  }
}

void Screen::tab(bool last_of_output) {
  perform_pending_wrap();
  // Spaces up to the next column 8k+1; 80 is a multiple of 8, so a tab
  // always ends at a row end at the latest.
  const int spaces = 8 - (col_ - 1) % 8;
  for (int i = 1; i <= spaces; ++i) put_char(' ', last_of_output && i == spaces);
}

void Screen::move_cursor(std::uint8_t code) {
  // No cursor movement scrolls. With wrap pending the cursor stands just
  // past row 24 column 80: left and up step back from there, right and down
  // have nowhere to go and leave it pending.
  if (wrap_pending_) {
    if (code == kCursorLeft) wrap_pending_ = false;
    if (code == kCursorUp) {
      wrap_pending_ = false;
      row_ = kPrintRows - 1;
    }
    return;
  }
  switch (code) {
    case kCursorRight:
      if (col_ < kCols) {
        ++col_;
      } else if (row_ < kPrintRows) {
        ++row_;
        col_ = 1;
      }
      break;
    case kCursorLeft:
      if (col_ > 1) {
        --col_;
      } else if (row_ > 1) {
        --row_;
        col_ = kCols;
      }
      break;
    case kCursorUp:
      if (row_ > 1) --row_;
      break;
    default:
      if (row_ < kPrintRows) ++row_;
      break;
  }
}

void Screen::perform_pending_wrap() {
  if (!wrap_pending_) return;
  wrap_pending_ = false;
  next_row();
}

void Screen::next_row() {
  // The cursor goes to column 1 of the next row; from row 24 (or a placed
  // row 25) the print area scrolls and the cursor stays on row 24.
  col_ = 1;
  if (row_ < kPrintRows) {
    ++row_;
  } else {
    scroll_up();
    row_ = kPrintRows;
  }
}

std::string Screen::row_text(int row) const {
  std::string s(kCols, ' ');
  for (int c = 1; c <= kCols; ++c) s[c - 1] = static_cast<char>(at(row, c).ch);
  return s;
}

std::string Screen::dump() const {
  std::string out;
  out.reserve(static_cast<std::size_t>(kRows) * (kCols + 6));
  for (int r = 1; r <= kRows; ++r) {
    out += (r < 10 ? " " : "") + std::to_string(r) + "|";
    for (int c = 1; c <= kCols; ++c) {
      const std::uint8_t ch = at(r, c).ch;
      out += (ch >= 32 && ch < 127) ? static_cast<char>(ch) : '.';
    }
    out += "|\n";
  }
  return out;
}

std::string Screen::row_attrs(int row) const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(std::size_t{2} * kCols);
  for (int c = 1; c <= kCols; ++c) {
    const std::uint8_t a = at(row, c).attr;
    s += kHex[a >> 4];
    s += kHex[a & 15];
  }
  return s;
}

}  // namespace console
