// The real terminal through ncurses (wide characters): setting it up,
// reading keys, and putting it back.
//
// Invariants:
//  - a terminal that is not one, has no known type or cannot place the
//    cursor is refused before anything is drawn;
//  - keys typed while the terminal is too small are dropped (the user
//    cannot see what they would act on), and a break request (Ctrl-C)
//    ends the program at once there: the notice is output like any other,
//    and a user who cannot make the window larger must not be stuck;
//  - the alternate screen is never used, so the last screen stays in the
//    terminal when the program ends and the shell prompt follows below it;
//  - however the program ends, the terminal is restored once.
#include "terminal/NcursesTerminal.h"

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "console/Screen.h"
#include "runtime/Failure.h"
#include "runtime/Text.h"
#include "terminal/Curses.h"
#include "terminal/KeyCodes.h"
#include "terminal/KeyDecoder.h"
#include "terminal/Renderer.h"
#include "terminal/Signals.h"

namespace terminal {

using namespace console;

namespace {

// How long the rest of an escape sequence may take after its ESC: Esc acts
// after this, and sequences the terminal sends arrive well within it.
constexpr int kEscDelayMs = 25;
// Waiting for a key is done in slices, so signals and resizes are seen.
constexpr int kWaitSliceMs = 100;

// A terminfo string capability, or "" when the terminal has none.
// terminfo's answer for a name that is not a string capability: the
// pointer value -1.
char* const kNotAString = reinterpret_cast<char*>(-1);  // NOLINT(performance-no-int-to-ptr)

std::string capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == kNotAString) return {};
  return s;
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
  ~NcursesTerminal() override { finish(); }
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void draw(const Screen& screen) override {
    renderer_.draw(screen);
    last_ = screen;
  }
  std::optional<Key> read_key(int timeout_ms) override;
  void beep() override { ::beep(); }
  bool take_break_request() override { return Signals::take_break(); }
  int take_end_signal() override { return Signals::take_end_signal(); }

  // Restore the terminal, the last screen drawn staying visible, and put the
  // cursor on a line of its own below the 80x25 text (or the terminal's last
  // row).
  void finish();

 private:
  SCREEN* screen_;
  Renderer renderer_;
  KeyDecoder decoder_;
  std::optional<Screen> last_;  // the last screen drawn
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
    if (s != nullptr && s != kNotAString) s[0] = '\0';
  }
  clearok(curscr, TRUE);

  cbreak();  // keeps ISIG: Ctrl-C, Ctrl-Z and Ctrl-\ stay signals
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  curs_set(0);

  const char* codeset = nl_langinfo(CODESET);
  renderer_.start(codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0);

  signals.set_crash_reset(capability("sgr0") + capability("op") + capability("cnorm") +
                          capability("rmkx"));
}

std::optional<Key> NcursesTerminal::read_key(int timeout_ms) {
  using SteadyClock = std::chrono::steady_clock;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  for (;;) {
    renderer_.check_resize();
    if (Signals::pending_end_signal() != 0) return std::nullopt;
    if (renderer_.too_small() && Signals::take_break()) throw runtime::ended_by_break();
    int wait = 0;
    if (decoder_.pending()) {
      wait = kEscDelayMs;
    } else if (timeout_ms < 0) {
      wait = kWaitSliceMs;
    } else if (timeout_ms > 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now())
              .count();
      wait = static_cast<int>(std::clamp<long long>(left, 0, kWaitSliceMs));
    }
    wtimeout(stdscr, wait);
    wint_t code = 0;
    const int rc = wget_wch(stdscr, &code);
    std::optional<Key> key;
    if (rc == ERR) {
      if (decoder_.pending()) {
        key = decoder_.timeout();
      } else if (timeout_ms == 0 || (timeout_ms > 0 && SteadyClock::now() >= deadline)) {
        return std::nullopt;
      }
    } else if (rc == KEY_CODE_YES) {
      if (const auto named = named_key(code)) key = decoder_.named(*named);
    } else {
      key = decoder_.character(static_cast<char32_t>(code));
    }
    if (key && !renderer_.too_small()) return key;
  }
}

void NcursesTerminal::finish() {
  if (finished_) return;
  finished_ = true;
  const Screen* last = last_ ? &*last_ : nullptr;
  const int rows = LINES;
  const int cols = COLS;
  const bool small = renderer_.too_small();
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

int run_in_terminal(const std::function<int(Terminal&)>& body) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::cerr << "teldrop: standard input and output must be a terminal\n";
    return runtime::exit_status::kFailure;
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
      std::cerr << "teldrop: cannot use the terminal type '" << runtime::visible(term) << "'\n";
    }
    return runtime::exit_status::kFailure;
  }
  if (capability("cup").empty()) {
    // A terminal that cannot place the cursor cannot show a screen.
    endwin();
    delscreen(screen);
    const char* term = std::getenv("TERM");
    std::cerr << "teldrop: the terminal type '" << runtime::visible(term != nullptr ? term : "")
              << "' cannot place the cursor\n";
    return runtime::exit_status::kFailure;
  }
  NcursesTerminal terminal(screen, signals);
  int status = runtime::exit_status::kNormal;
  try {
    status = body(terminal);
  } catch (const std::exception& e) {
    terminal.finish();
    std::cerr << "teldrop: internal error: " << e.what() << "\n";
    return runtime::exit_status::kFailure;
  }
  terminal.finish();
  return status;
}

}  // namespace terminal
