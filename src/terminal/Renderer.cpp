// The renderer: colour pairs made on demand, the whole screen or only the
// changed cells drawn, and the notice for a terminal too small.
#include "terminal/Renderer.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terminal/Curses.h"
#include "terminal/Signals.h"

namespace terminal {

using namespace console;

void Renderer::start(bool utf8) {
  glyphs_ = make_glyphs(utf8);
  if (has_colors()) {
    start_color();
    // Pair 0 keeps the terminal's own colours: the notice uses them, and
    // endwin then leaves the last row alone instead of clearing it.
    use_default_colors();
    palette_ = Palette(choose_depth(true, COLORS, COLOR_PAIRS));
  }
}

bool Renderer::too_small() const {
  return LINES < kMinRows || COLS < kCols;
}

int Renderer::shown_rows() const {
  return std::min(LINES, kRows);
}

short Renderer::pair_for(const CellLook& look) {
  if (palette_.depth() == ColourDepth::none) return 0;
  int fg = look.fg;
  const int bg = look.bg;
  if (look.blank) {
    // Any pair with this background will do: reuse black or light grey text.
    fg = bg == palette_.colour(console::number(console::black))
             ? palette_.colour(console::number(console::white))
             : palette_.colour(console::number(console::black));
  }
  const auto key = std::make_pair(fg, bg);
  if (const auto it = pairs_.find(key); it != pairs_.end()) return it->second;
  if (next_pair_ >= COLOR_PAIRS) return 0;  // out of pairs: the terminal's colours
  init_pair(next_pair_, static_cast<short>(fg), static_cast<short>(bg));
  pairs_.emplace(key, next_pair_);
  return next_pair_++;
}

void Renderer::paint(int row, int col, std::uint8_t ch, const CellLook& look) {
  const Glyph& glyph = look.blank ? glyphs_[' '] : glyphs_[ch];
  attr_t attrs = glyph.attrs;
  if (look.bold) attrs |= A_BOLD;
  if (look.blink) attrs |= A_BLINK;
  if (look.reverse) attrs |= A_REVERSE;
  const wchar_t text[2] = {glyph.ch, L'\0'};
  cchar_t cell;
  setcchar(&cell, text, attrs, pair_for(look), nullptr);
  mvadd_wch(row, col, &cell);
}

void Renderer::paint_border(int colour) {
  const CellLook look = palette_.border(colour);
  for (int r = 0; r < LINES; ++r) {
    for (int c = r < kRows ? kCols : 0; c < COLS; ++c) paint(r, c, ' ', look);
  }
}

void Renderer::show_notice() {
  erase();
  // Each text wrapped at the terminal's width, the lines centred.
  const std::string texts[] = {"teldrop needs a terminal of at least 80x24 (now " +
                                   std::to_string(COLS) + "x" + std::to_string(LINES) + ")",
                               "Ctrl-C to quit"};
  const auto width = static_cast<std::size_t>(std::max(COLS, 1));
  std::vector<std::string> lines;
  for (const std::string& text : texts) {
    for (std::size_t at = 0; at < text.size(); at += width) lines.push_back(text.substr(at, width));
  }
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < LINES; ++i) {
    const int left = std::max(0, (COLS - static_cast<int>(lines[i].size())) / 2);
    mvaddnstr(top + static_cast<int>(i), left, lines[i].c_str(), static_cast<int>(lines[i].size()));
  }
  curs_set(0);
}

void Renderer::check_resize() {
  if (!Signals::take_resize()) return;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    resize_term(ws.ws_row, ws.ws_col);
  }
  clearok(curscr, TRUE);
  repaint_ = true;
  if (have_shown_) {
    const Screen last = shown_;
    draw(last);
  } else {
    doupdate();
  }
}

void Renderer::draw(const Screen& screen) {
  check_resize();
  if (too_small()) {
    show_notice();
    shown_ = screen;
    have_shown_ = true;
    repaint_ = true;  // the screen comes back in full once there is room
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  bool full = repaint_ || !have_shown_;
  if (palette_.depth() == ColourDepth::none) {
    const int ground = screen_ground(screen, ground_);
    if (ground != ground_) full = true;
    ground_ = ground;
  }
  if (full) erase();
  for (int r = 1; r <= shown_rows(); ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = screen.at(r, c);
      if (full || !(cell == shown_.at(r, c)))
        paint(r - 1, c - 1, cell.ch, palette_.cell(cell.attr, ground_));
    }
  }
  if (full || screen.border() != shown_.border()) paint_border(console::number(screen.border()));
  place_cursor(screen);
  shown_ = screen;
  have_shown_ = true;
  repaint_ = false;
  wnoutrefresh(stdscr);
  doupdate();
}

void Renderer::place_cursor(const Screen& screen) {
  const int row = screen.cursor_row();
  if (screen.cursor_visible() && row <= shown_rows()) {
    move(row - 1, std::min(screen.cursor_col(), kCols) - 1);
    curs_set(1);
  } else {
    curs_set(0);
  }
}

}  // namespace terminal
