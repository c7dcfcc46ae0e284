// The real terminal through ncurses (wide characters).
//
// Invariants:
//  - the 80x25 model is drawn at the top left; cells of the terminal outside
//    it show the model's border colour; on a 24-row terminal rows 1-24 show;
//  - a terminal smaller than 80x24 shows only a notice, and keys typed while
//    it shows are dropped (the user cannot see what they would act on);
//  - only cells that differ from the last drawn model are touched, and one
//    doupdate() sends a frame;
//  - nothing from a cell reaches the terminal as a control code: every byte
//    is drawn as its glyph (Cp437.h);
//  - the alternate screen is never used, so the last screen stays in the
//    terminal when the program ends and the shell prompt follows below it;
//  - the user's terminal palette is never changed (no init_color);
//  - without colour, cells off the screen's ground are in reverse video
//    (Palette.h), and a change of ground repaints the whole screen.
#include "terminal/NcursesTerminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iostream>
#include <map>
#include <string>

#include "console/Cp437.h"
#include "runtime/Failure.h"
#include "console/KeyDecoder.h"
#include "console/Palette.h"
#include "console/Screen.h"
#include "terminal/Signals.h"

// Last, as its macros would clash with names above (border, timeout).
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#undef border
#undef timeout

namespace terminal {

using namespace console;
using runtime::ProgramEnd;

namespace {

// How long the rest of an escape sequence may take after its ESC: Esc acts
// after this, and sequences the terminal sends arrive well within it.
constexpr int kEscDelayMs = 25;
// Waiting for a key is done in slices, so signals and resizes are seen.
constexpr int kWaitSliceMs = 100;
constexpr int kMinRows = 24;

// A terminfo string capability, or "" when the terminal has none.
std::string capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

std::optional<NamedKey> named_key(wint_t code) {
  switch (code) {
    case KEY_BACKSPACE:
      return NamedKey::backspace;
    case KEY_ENTER:
      return NamedKey::enter;
    case KEY_BTAB:
      return NamedKey::back_tab;
    case KEY_UP:
      return NamedKey::up;
    case KEY_DOWN:
      return NamedKey::down;
    case KEY_LEFT:
      return NamedKey::left;
    case KEY_RIGHT:
      return NamedKey::right;
    case KEY_HOME:
    case KEY_A1:
      return NamedKey::home;
    case KEY_END:
    case KEY_C1:
      return NamedKey::end;
    case KEY_PPAGE:
    case KEY_A3:
      return NamedKey::page_up;
    case KEY_NPAGE:
    case KEY_C3:
      return NamedKey::page_down;
    case KEY_IC:
      return NamedKey::insert;
    case KEY_DC:
      return NamedKey::delete_key;
    default:
      break;
  }
  if (code >= static_cast<wint_t>(KEY_F(1)) && code <= static_cast<wint_t>(KEY_F(12))) {
    return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) +
                                 static_cast<int>(code - static_cast<wint_t>(KEY_F(1))));
  }
  return std::nullopt;
}

chtype acs_for(LineGlyph g) {
  switch (g) {
    case LineGlyph::hline:
      return ACS_HLINE;
    case LineGlyph::vline:
      return ACS_VLINE;
    case LineGlyph::upper_left:
      return ACS_ULCORNER;
    case LineGlyph::upper_right:
      return ACS_URCORNER;
    case LineGlyph::lower_left:
      return ACS_LLCORNER;
    case LineGlyph::lower_right:
      return ACS_LRCORNER;
    case LineGlyph::ltee:
      return ACS_LTEE;
    case LineGlyph::rtee:
      return ACS_RTEE;
    case LineGlyph::btee:
      return ACS_BTEE;
    case LineGlyph::ttee:
      return ACS_TTEE;
    case LineGlyph::plus:
      return ACS_PLUS;
    case LineGlyph::block:
      return ACS_BLOCK;
    case LineGlyph::checkerboard:
      return ACS_CKBOARD;
    case LineGlyph::board:
      return ACS_BOARD;
    case LineGlyph::bullet:
      return ACS_BULLET;
    case LineGlyph::diamond:
      return ACS_DIAMOND;
    case LineGlyph::degree:
      return ACS_DEGREE;
    case LineGlyph::plus_minus:
      return ACS_PLMINUS;
    case LineGlyph::less_equal:
      return ACS_LEQUAL;
    case LineGlyph::greater_equal:
      return ACS_GEQUAL;
    case LineGlyph::pi:
      return ACS_PI;
    case LineGlyph::sterling:
      return ACS_STERLING;
    case LineGlyph::arrow_left:
      return ACS_LARROW;
    case LineGlyph::arrow_right:
      return ACS_RARROW;
    case LineGlyph::arrow_up:
      return ACS_UARROW;
    case LineGlyph::arrow_down:
      return ACS_DARROW;
    case LineGlyph::none:
      break;
  }
  return 0;
}

// A glyph as ncurses takes it: one wide character plus attributes (the
// alternate character set for line drawing without Unicode).
struct Glyph {
  wchar_t ch = L' ';
  attr_t attrs = A_NORMAL;
};

// Whether a wide character can be written in the current (non-UTF-8) locale.
bool locale_has(wchar_t wc) {
  char buf[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(buf, wc, &state) != static_cast<std::size_t>(-1) && std::iswprint(wc);
}

std::array<Glyph, 256> make_glyphs(bool utf8) {
  std::array<Glyph, 256> glyphs{};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const auto unicode = static_cast<wchar_t>(cp437_to_unicode(byte));
    Glyph& g = glyphs[b];
    if (utf8) {
      g.ch = unicode;
      continue;
    }
    if (const chtype acs = acs_for(cp437_line_glyph(byte)); acs != 0) {
      g.ch = static_cast<wchar_t>(acs & A_CHARTEXT);
      g.attrs = acs & A_ATTRIBUTES;
    } else if ((b >= 0x20 && b < 0x7F) || (b >= 0x80 && locale_has(unicode))) {
      g.ch = unicode;
    } else {
      g.ch = static_cast<wchar_t>(cp437_ascii(byte));
    }
  }
  return glyphs;
}

// True when a model row shows no character (only blanks).
bool row_is_blank(const Screen& screen, int row) {
  for (int c = 1; c <= kCols; ++c) {
    const std::uint8_t ch = screen.at(row, c).ch;
    if (ch != ' ' && ch != 0 && ch != 0xFF) return false;
  }
  return true;
}

class NcursesTerminal final : public Terminal {
 public:
  NcursesTerminal(SCREEN* screen, Signals& signals);
  ~NcursesTerminal() override { finish(nullptr); }
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void draw(const Screen& screen) override;
  std::optional<Key> read_key(int timeout_ms) override;
  void beep() override { ::beep(); }
  bool take_break_request() override { return Signals::take_break(); }
  int take_end_signal() override { return Signals::take_end_signal(); }

  // Draw the last screen, restore the terminal and put the cursor on a line
  // of its own below the 80x25 text (or the terminal's last row).
  void finish(const Screen* last);

 private:
  bool too_small() const { return LINES < kMinRows || COLS < kCols; }
  int shown_rows() const { return std::min(LINES, kRows); }
  void check_resize();
  void paint(int row, int col, std::uint8_t ch, const CellLook& look);
  void paint_border(int colour);
  void place_cursor(const Screen& screen);
  void show_notice();
  short pair_for(const CellLook& look);

  SCREEN* screen_;
  Palette palette_{ColourDepth::none};
  std::array<Glyph, 256> glyphs_{};
  std::map<std::pair<int, int>, short> pairs_;
  short next_pair_ = 1;
  KeyDecoder decoder_;
  Screen shown_;    // the model as last drawn
  int ground_ = 0;  // the ground the shown model was drawn on (no colour only)
  bool have_shown_ = false;
  bool repaint_ = true;
  bool finished_ = false;
};

NcursesTerminal::NcursesTerminal(SCREEN* screen, Signals& signals) : screen_(screen) {
  // Stay on the normal screen: newterm already queued the switch to the
  // alternate screen, so send it out, switch back, and blank both strings
  // so neither ncurses nor endwin switches again.
  const std::string leave_alternate = capability("rmcup");
  refresh();
  if (!leave_alternate.empty()) {
    [[maybe_unused]] ssize_t n =
        write(STDOUT_FILENO, leave_alternate.data(), leave_alternate.size());
  }
  for (const char* cap : {"smcup", "rmcup"}) {
    char* s = tigetstr(cap);
    if (s != nullptr && s != reinterpret_cast<char*>(-1)) s[0] = '\0';
  }
  clearok(curscr, TRUE);

  cbreak();  // keeps ISIG: Ctrl-C, Ctrl-Z and Ctrl-\ stay signals
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  curs_set(0);

  const char* codeset = nl_langinfo(CODESET);
  glyphs_ = make_glyphs(codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0);

  if (has_colors()) {
    start_color();
    // Pair 0 keeps the terminal's own colours: the notice uses them, and
    // endwin then leaves the last row alone instead of clearing it.
    use_default_colors();
    palette_ = Palette(choose_depth(true, COLORS, COLOR_PAIRS));
  }

  signals.set_crash_reset(capability("sgr0") + capability("op") + capability("cnorm") +
                          capability("rmkx"));
}

short NcursesTerminal::pair_for(const CellLook& look) {
  if (palette_.depth() == ColourDepth::none) return 0;
  int fg = look.fg;
  const int bg = look.bg;
  if (look.blank) {
    // Any pair with this background will do: reuse black or light grey text.
    fg = bg == palette_.colour(black) ? palette_.colour(white) : palette_.colour(black);
  }
  const auto key = std::make_pair(fg, bg);
  if (const auto it = pairs_.find(key); it != pairs_.end()) return it->second;
  if (next_pair_ >= COLOR_PAIRS) return 0;  // out of pairs: the terminal's colours
  init_pair(next_pair_, static_cast<short>(fg), static_cast<short>(bg));
  pairs_.emplace(key, next_pair_);
  return next_pair_++;
}

void NcursesTerminal::paint(int row, int col, std::uint8_t ch, const CellLook& look) {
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

void NcursesTerminal::paint_border(int colour) {
  const CellLook look = palette_.border(colour);
  for (int r = 0; r < LINES; ++r) {
    for (int c = r < kRows ? kCols : 0; c < COLS; ++c) paint(r, c, ' ', look);
  }
}

void NcursesTerminal::show_notice() {
  erase();
  const std::string text = "teldrop needs a terminal of at least 80x24 (now " +
                           std::to_string(COLS) + "x" + std::to_string(LINES) + ")";
  const int width = std::max(COLS, 1);
  const int lines = static_cast<int>((text.size() + width - 1) / width);
  const int top = std::max(0, (LINES - lines) / 2);
  for (int i = 0; i < lines && top + i < LINES; ++i) {
    const std::string part =
        text.substr(static_cast<std::size_t>(i) * static_cast<std::size_t>(width),
                    static_cast<std::size_t>(width));
    const int left = std::max(0, (COLS - static_cast<int>(part.size())) / 2);
    mvaddnstr(top + i, left, part.c_str(), static_cast<int>(part.size()));
  }
  curs_set(0);
}

void NcursesTerminal::check_resize() {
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

void NcursesTerminal::draw(const Screen& screen) {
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
  if (full || screen.border() != shown_.border()) paint_border(screen.border());
  place_cursor(screen);
  shown_ = screen;
  have_shown_ = true;
  repaint_ = false;
  wnoutrefresh(stdscr);
  doupdate();
}

void NcursesTerminal::place_cursor(const Screen& screen) {
  const int row = screen.cursor_row();
  if (screen.cursor_visible() && row <= shown_rows()) {
    move(row - 1, std::min(screen.cursor_col(), kCols) - 1);
    curs_set(1);
  } else {
    curs_set(0);
  }
}

std::optional<Key> NcursesTerminal::read_key(int timeout_ms) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  for (;;) {
    check_resize();
    if (Signals::pending_end_signal() != 0) return std::nullopt;
    int wait = 0;
    if (decoder_.pending()) {
      wait = kEscDelayMs;
    } else if (timeout_ms < 0) {
      wait = kWaitSliceMs;
    } else if (timeout_ms > 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
      wait = static_cast<int>(std::clamp<long long>(left, 0, kWaitSliceMs));
    }
    wtimeout(stdscr, wait);
    wint_t code = 0;
    const int rc = wget_wch(stdscr, &code);
    std::optional<Key> key;
    if (rc == ERR) {
      if (decoder_.pending()) {
        key = decoder_.timeout();
      } else if (timeout_ms == 0 || (timeout_ms > 0 && clock::now() >= deadline)) {
        return std::nullopt;
      }
    } else if (rc == KEY_CODE_YES) {
      if (const auto named = named_key(code)) key = decoder_.named(*named);
    } else {
      key = decoder_.character(static_cast<char32_t>(code));
    }
    if (key && !too_small()) return key;
  }
}

void NcursesTerminal::finish(const Screen* last) {
  if (finished_) return;
  finished_ = true;
  const bool hung_up = Signals::pending_end_signal() == SIGHUP;
  if (last != nullptr && !hung_up) draw(*last);
  const int rows = LINES;
  const int cols = COLS;
  const bool small = too_small();
  endwin();
  // endwin left the cursor at the bottom left in the terminal's default
  // colours. Clear the frame around the text so the prompt lines up with
  // the text, then put the cursor on a fresh line below the last row shown.
  const std::string cup = capability("cup");
  const std::string el = capability("el");
  const std::string ed = capability("ed");
  auto move_to = [&](int r, int c) {
    if (!cup.empty()) putp(tiparm(cup.c_str(), r, c));
  };
  if (!small && !cup.empty()) {
    if (cols > kCols && !el.empty()) {
      for (int r = 0; r < std::min(rows, kRows); ++r) {
        move_to(r, kCols);
        putp(el.c_str());
      }
    }
    if (rows > kRows) {
      move_to(kRows, 0);
      if (!ed.empty()) putp(ed.c_str());
    } else if (last != nullptr && row_is_blank(*last, rows) && !el.empty()) {
      // The bottom row holds no text: the prompt takes it, nothing scrolls.
      move_to(rows - 1, 0);
      putp(el.c_str());
    } else {
      move_to(rows - 1, 0);
      std::fputs("\n", stdout);
    }
  } else {
    std::fputs("\n", stdout);
  }
  std::fflush(stdout);
  delscreen(screen_);
}

}  // namespace

int run_in_terminal(const std::function<int(Console&)>& body) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::cerr << "teldrop: standard input and output must be a terminal\n";
    return runtime::exit_status::failure;
  }
  std::setlocale(LC_ALL, "");
  // Handlers first: ncurses then leaves SIGINT, SIGTERM and SIGWINCH to us.
  Signals signals;
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
      std::cerr << "teldrop: TERM is not set\n";
    } else {
      std::cerr << "teldrop: cannot use the terminal type '" << term << "'\n";
    }
    return runtime::exit_status::failure;
  }
  if (capability("cup").empty()) {
    // A terminal that cannot place the cursor cannot show a screen.
    endwin();
    delscreen(screen);
    std::cerr << "teldrop: the terminal type '" << std::getenv("TERM")
              << "' cannot place the cursor\n";
    return runtime::exit_status::failure;
  }
  NcursesTerminal terminal(screen, signals);
  Console con(terminal);
  int status = runtime::exit_status::normal;
  try {
    status = body(con);
  } catch (const ProgramEnd& end) {
    status = end.status;
  } catch (const std::exception& e) {
    terminal.finish(&con.screen());
    std::cerr << "teldrop: internal error: " << e.what() << "\n";
    return runtime::exit_status::failure;
  }
  if (Signals::pending_end_signal() != SIGHUP) con.wait_tones();
  terminal.finish(&con.screen());
  return status;
}

}  // namespace terminal
