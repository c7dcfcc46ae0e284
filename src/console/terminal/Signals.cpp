/*
 * Turns interrupt, termination, hangup and window-resize signals into flags that the take_ methods
 * read and clear, ignores broken-pipe and file-size signals, and on a crash signal writes the
 * saved reset bytes and puts back the saved terminal modes before dying by that signal. The
 * constructor saves the modes and installs every handler, keeping each earlier disposition in
 * g_previous; the destructor puts those back. All state is file-level, so every Signals object
 * shares it.
 */
#include "console/terminal/Signals.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

namespace console {

namespace {

// Set only by on_flag_signal and cleared by the take_ methods; volatile sig_atomic_t keeps handler
// writes visible to the main flow.
volatile std::sig_atomic_t g_break = 0;
volatile std::sig_atomic_t g_end_signal = 0;
volatile std::sig_atomic_t g_resize = 0;

// Crash restoration state, written before the handlers can run.
termios g_saved_modes{};
bool g_have_modes = false;
// A fixed buffer so the crash handler writes without allocating; longer reset strings are cut to
// its 256 bytes.
std::array<char, 256> g_reset{};
std::size_t g_reset_length = 0;

constexpr int kFlagSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
// Every installed signal must appear here, because install finds its g_previous slot by searching
// this list.
constexpr int kAllSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGWINCH, SIGPIPE, SIGXFSZ,
                               SIGSEGV, SIGBUS,  SIGFPE, SIGILL,   SIGABRT, SIGQUIT};
constexpr std::size_t kSignalCount = std::size(kAllSignals);
std::array<struct sigaction, kSignalCount> g_previous{};

void on_flag_signal(int sig) {
  if (sig == SIGINT) g_break = 1;
  if (sig == SIGWINCH) g_resize = 1;
  // A later SIGTERM or SIGHUP replaces the number of an earlier one not yet taken.
  if (sig == SIGTERM || sig == SIGHUP) g_end_signal = sig;
}

void on_crash(int sig) {
  // Only async-signal-safe calls here.
  if (g_reset_length > 0) {
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, g_reset.data(), g_reset_length);
  }
  if (g_have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
  // With the default action back in place, raise ends the process the way the signal normally
  // would; SA_NODEFER lets it be delivered at once inside the handler.
  signal(sig, SIG_DFL);
  raise(sig);
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  const auto* slot = std::find(std::begin(kAllSignals), std::end(kAllSignals), sig);
  // The earlier action is stored at the signal's position in kAllSignals, so the destructor can
  // restore it by index.
  sigaction(sig, &sa, &g_previous[static_cast<std::size_t>(slot - std::begin(kAllSignals))]);
}

}  // namespace

Signals::Signals() {
  g_break = 0;
  g_end_signal = 0;
  g_resize = 0;
  // Fails when standard input is not a terminal; the crash handler then leaves the modes alone.
  g_have_modes = tcgetattr(STDIN_FILENO, &g_saved_modes) == 0;
  // No SA_RESTART: a signal wakes a waiting key read, so flags are seen at once.
  for (int sig : kFlagSignals) install(sig, on_flag_signal, 0);
  for (int sig : kIgnoredSignals) install(sig, SIG_IGN, 0);
  for (int sig : kCrashSignals) install(sig, on_crash, SA_RESETHAND | SA_NODEFER);
}

Signals::~Signals() {
  for (std::size_t i = 0; i < kSignalCount; ++i) sigaction(kAllSignals[i], &g_previous[i], nullptr);
  g_reset_length = 0;
  g_have_modes = false;
}

void Signals::set_crash_reset(const std::string& bytes) {
  // The length is zeroed first so a crash during the copy writes nothing instead of half-copied
  // bytes; a 300-byte string keeps 256.
  g_reset_length = 0;
  const std::size_t n = std::min(bytes.size(), g_reset.size());
  std::memcpy(g_reset.data(), bytes.data(), n);
  g_reset_length = n;
}

bool Signals::take_break() {
  // Several SIGINTs before one call are reported as a single true.
  const bool requested = g_break != 0;
  g_break = 0;
  return requested;
}

int Signals::take_end_signal() {
  const int sig = g_end_signal;
  g_end_signal = 0;
  return sig;
}

int Signals::pending_end_signal() {
  // Looks without clearing, unlike take_end_signal.
  return g_end_signal;
}

bool Signals::take_resize() {
  const bool resized = g_resize != 0;
  g_resize = 0;
  return resized;
}

}  // namespace console
