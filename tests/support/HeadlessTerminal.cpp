// Scripted keys for tests: a key wait with an empty script is a test fault,
// reported as ScriptExhausted instead of hanging.
#include "support/HeadlessTerminal.h"

namespace testkit {

using console::Key;

std::optional<Key> HeadlessTerminal::read_key(int timeout_ms) {
  if (keys_.empty()) {
    if (timeout_ms < 0) throw ScriptExhausted();
    return std::nullopt;
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool HeadlessTerminal::take_break_request() {
  const bool requested = break_requested_;
  break_requested_ = false;
  return requested;
}

int HeadlessTerminal::take_end_signal() {
  const int sig = end_signal_;
  end_signal_ = 0;
  return sig;
}

void HeadlessTerminal::type(std::string_view text) {
  for (const char c : text) keys_.push_back(Key{static_cast<std::uint8_t>(c), 0});
}

}  // namespace testkit
