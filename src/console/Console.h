// The console the tools use: the screen model plus a terminal to show it,
// the keyboard (key poll, key wait, line input), the tone queue and the
// break request. Output goes into the model at once; the terminal is sent
// whole frames at a bounded rate, and always before the program waits for a
// key.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "console/Screen.h"
#include "console/Terminal.h"
#include "runtime/Text.h"

namespace console {

// The console's clocks: the steady one paces frames and tones, the wall one
// gives the date and time the tools print.
struct Clocks {
  std::function<std::chrono::steady_clock::time_point()> steady = std::chrono::steady_clock::now;
  // Waits while tones play out at the program's end.
  std::function<void(std::chrono::steady_clock::duration)> sleep = [](auto d) {
    std::this_thread::sleep_for(d);
  };
  runtime::Clock wall = runtime::local_now;
};

class Console {
 public:
  struct Options {
    bool sound_tones_in_real_time = true;  // wait_tones() sleeps until the queue has played
    std::chrono::milliseconds frame_interval{33};
  };

  explicit Console(Terminal& terminal);
  Console(Terminal& terminal, Options options, Clocks clocks = {});

  // The date and time now, by the wall clock.
  std::tm local_time() const { return clocks_.wall(); }

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // Screen operations (see Screen); printing honours the break request.
  void set_colours(std::optional<Foreground> fg, std::optional<Colour> bg = std::nullopt,
                   std::optional<Colour> border = std::nullopt);
  void clear();
  void place_cursor(std::optional<int> row, std::optional<int> col);
  int cursor_row() const { return screen_.cursor_row(); }
  void print(std::string_view text);
  void print_number(long long n);
  void line_end();
  // print(text) then line_end().
  void print_line(std::string_view text);

  // Queue one tone of about 800 Hz for 0.247 s; returns at once.
  void beep();
  // Program end: wait until queued tones have played.
  void wait_tones();

  // Next keystroke without waiting, if one came. Nothing is echoed.
  std::optional<Key> key_poll();
  // Wait for the next keystroke. Uses no CPU while it waits.
  Key wait_key();
  // Wait until one of the upper-case `letters` arrives, in either case;
  // every other key is dropped. Returns the letter, upper case.
  char wait_for_one_of(std::string_view letters);
  // Wait until "Y" or "y" arrives; every other key is dropped.
  void wait_for_yes() { wait_for_one_of("Y"); }
  // Read a typed line (up to 255 characters) with Backspace, left arrow,
  // Esc and Enter; the cursor is visible only while typing.
  std::string line_input(std::string_view prompt = {}, bool suppress_question = true,
                         bool suppress_line_end = false);

  // Send the model to the terminal now.
  void present();

  // Run with true before every wait for a key (the shell lets the drive go
  // there) and with false once the key has come.
  void set_key_wait_hook(std::function<void(bool waiting)> hook) {
    key_wait_hook_ = std::move(hook);
  }

 private:
  // How many output operations pass between two looks at the clock.
  static constexpr unsigned kOpsPerClockCheck = 16;

  void check_end_signal();
  void before_print();
  void after_output();
  void sound_printed_beeps();
  void drop_waiting_keys();
  Key next_key();
  void erase_typed_char();

  Screen screen_;
  Terminal& terminal_;
  Options options_;
  Clocks clocks_;
  std::function<void(bool waiting)> key_wait_hook_;
  bool break_requested_ = false;
  unsigned ops_since_clock_check_ = 0;
  std::chrono::steady_clock::time_point last_frame_{};
  std::chrono::steady_clock::time_point tones_end_{};
};

}  // namespace console
