// The console: every screen operation goes into the model at once; the
// terminal is sent a frame at most every frame_interval while output runs
// (the clock is read only every few operations), and always before a key is
// polled or awaited, so what the user sees is never behind what they answer.
//
// The break request is looked at only when text, a number or a line end is
// printed; a pending end signal is looked at by every output operation and
// every key poll or wait.
#include "console/Console.h"

#include <algorithm>

#include "runtime/Failure.h"

namespace console {

namespace {

using std::chrono::steady_clock;

// One tone: 144 ticks of the PC timer clock divided by 2048.
constexpr auto kToneLength = std::chrono::milliseconds(247);
// At most this many tones wait in the queue; more are dropped, so a file
// full of BEL bytes cannot hold the program's end up for minutes.
constexpr int kMaxQueuedTones = 8;

constexpr std::size_t kMaxLine = 255;

// The key poll's text for a keystroke: its character, or NUL and the scan code.
}  // namespace

Console::Console(Terminal& terminal) : Console(terminal, Options{}) {}

Console::Console(Terminal& terminal, Options options, Clocks clocks)
    : terminal_(terminal), options_(options), clocks_(std::move(clocks)) {}

void Console::set_colours(std::optional<Foreground> fg, std::optional<Colour> bg,
                          std::optional<Colour> border) {
  check_end_signal();
  const auto as_number = [](std::optional<Colour> c) -> std::optional<int> {
    if (!c) return std::nullopt;
    return number(*c);
  };
  screen_.set_colours(fg ? std::optional<int>(fg->number()) : std::nullopt, as_number(bg),
                      as_number(border));
  after_output();
}

void Console::clear() {
  check_end_signal();
  screen_.clear();
  after_output();
}

void Console::place_cursor(std::optional<int> row, std::optional<int> col) {
  check_end_signal();
  screen_.place_cursor(row, col);
  after_output();
}

void Console::print(std::string_view text) {
  before_print();
  screen_.print(text);
  sound_printed_beeps();
  after_output();
}

void Console::print_number(long long n) {
  before_print();
  screen_.print_number(n);
  after_output();
}

void Console::line_end() {
  before_print();
  screen_.line_end();
  after_output();
}

void Console::print_line(std::string_view text) {
  print(text);
  line_end();
}

void Console::beep() {
  const auto now = clocks_.steady();
  if (tones_end_ - now > (kMaxQueuedTones - 1) * kToneLength) return;
  tones_end_ = std::max(now, tones_end_) + kToneLength;
  terminal_.beep();
}

void Console::wait_tones() {
  if (!options_.sound_tones_in_real_time || clocks_.steady() >= tones_end_) return;
  present();
  clocks_.sleep(tones_end_ - clocks_.steady());
}

std::optional<Key> Console::key_poll() {
  check_end_signal();
  present();
  return terminal_.read_key(0);
}

Key Console::wait_key() {
  check_end_signal();
  present();
  return next_key();
}

char Console::wait_for_one_of(std::string_view letters) {
  for (;;) {
    const Key key = wait_key();
    for (const char letter : letters) {
      if (key.is_letter(letter)) return letter;
    }
  }
}

std::string Console::line_input(std::string_view prompt, bool suppress_question,
                                bool suppress_line_end) {
  // Line input does not look at the break request: it neither prints
  // through print() nor ends the program on it.
  check_end_signal();
  screen_.print_unfitted(prompt);
  if (!suppress_question) screen_.print_unfitted("? ");
  sound_printed_beeps();
  after_output();

  struct CursorShown {
    Screen& screen;
    explicit CursorShown(Screen& s) : screen(s) { screen.set_cursor_visible(true); }
    ~CursorShown() { screen.set_cursor_visible(false); }
  };
  std::string line;
  {
    CursorShown shown(screen_);
    for (;;) {
      present();
      const Key key = next_key();
      const std::uint8_t ch = key.ch;
      const bool left_arrow = key == keys::kLeft;
      if (ch == keys::kEnter.ch) break;
      if (ch == keys::kBackspace.ch || left_arrow) {
        if (!line.empty()) {
          erase_typed_char();
          line.pop_back();
        }
      } else if (ch == keys::kEscape.ch) {
        for (; !line.empty(); line.pop_back()) erase_typed_char();
      } else if (line.size() < kMaxLine) {
        line += static_cast<char>(ch);
        screen_.print_unfitted(std::string_view(&line.back(), 1));
        sound_printed_beeps();
      }
    }
  }
  if (!suppress_line_end) screen_.line_end();
  after_output();
  return line;
}

void Console::present() {
  terminal_.draw(screen_);
  ops_since_clock_check_ = 0;
  last_frame_ = clocks_.steady();
}

void Console::check_end_signal() {
  if (const int sig = terminal_.take_end_signal(); sig != 0) {
    throw runtime::ended_by_signal(sig);
  }
}

void Console::before_print() {
  check_end_signal();
  if (terminal_.take_break_request()) break_requested_ = true;
  if (!break_requested_) return;
  break_requested_ = false;
  drop_waiting_keys();
  throw runtime::ended_by_break();
}

void Console::after_output() {
  if (++ops_since_clock_check_ < kOpsPerClockCheck) return;
  ops_since_clock_check_ = 0;
  if (clocks_.steady() - last_frame_ >= options_.frame_interval) present();
}

void Console::sound_printed_beeps() {
  for (int n = screen_.take_beeps(); n > 0; --n) beep();
}

void Console::drop_waiting_keys() {
  while (key_poll()) {
  }
}

Key Console::next_key() {
  if (key_wait_hook_) key_wait_hook_(true);
  // The terminal may come back without a key (a signal woke it); look for
  // an end signal and wait again.
  for (;;) {
    if (const std::optional<Key> key = terminal_.read_key(-1)) {
      if (key_wait_hook_) key_wait_hook_(false);
      return *key;
    }
    check_end_signal();
  }
}

void Console::erase_typed_char() {
  // Cursor one cell left (across a row start), a space, one cell left again;
  // three outputs, so a space landing in row 24 column 80 never scrolls.
  screen_.print_unfitted("\x1d");
  screen_.print_unfitted(" ");
  screen_.print_unfitted("\x1d");
}

}  // namespace console
