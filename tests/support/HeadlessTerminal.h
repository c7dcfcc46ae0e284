// A terminal for tests, benchmarks and fuzzers: keys come from a script,
// frames and bells are counted, nothing is shown.
#pragma once

#include <deque>
#include <stdexcept>
#include <string_view>

#include "console/Terminal.h"

namespace testkit {

using console::Key;

// Thrown when a test's program waits for a key its script does not have.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("headless terminal: no scripted key left") {}
};

class HeadlessTerminal : public console::Terminal {
 public:
  void draw(const console::Screen&) override { ++frames_; }
  std::optional<Key> read_key(int timeout_ms) override;
  void beep() override { ++bells_; }
  bool take_break_request() override;
  int take_end_signal() override;

  // Script keys: each byte of `text` as a character key.
  void type(std::string_view text);
  void press(Key key) { keys_.push_back(key); }
  // Ask for the break now (as Ctrl-C would).
  void press_break() { break_requested_ = true; }
  // Deliver a signal that ends the program (as SIGTERM would).
  void send_signal(int sig) { end_signal_ = sig; }

  int frames() const { return frames_; }
  int bells() const { return bells_; }
  std::size_t keys_left() const { return keys_.size(); }

 private:
  std::deque<Key> keys_;
  bool break_requested_ = false;
  int end_signal_ = 0;
  int frames_ = 0;
  int bells_ = 0;
};

}  // namespace testkit
