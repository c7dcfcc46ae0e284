#include "terminal/Signals.h"

#include <semaphore.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include "runtime/Failure.h"
#include "runtime/SystemCalls.h"

namespace terminal {

namespace {

volatile std::sig_atomic_t g_break = 0;
volatile std::sig_atomic_t g_end_signal = 0;
volatile std::sig_atomic_t g_resize = 0;

// Crash restoration state, written before the handlers can run.
termios g_saved_modes{};
bool g_have_modes = false;
std::array<char, 256> g_reset{};
std::size_t g_reset_length = 0;

constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,
                                 SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};
// Every other signal whose default action ends the process; real-time
// signals are added at run time.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP,  SIGUSR1, SIGUSR2, SIGALRM,  SIGVTALRM,
                               SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};

std::array<struct sigaction, NSIG> g_previous{};
std::array<bool, NSIG> g_installed{};

// The watchdog: woken by an end signal, it gives the program a second to
// end by itself (the console sees the signal at its next output or key
// wait), then restores the terminal and ends the process, so a program in
// a long or blocking call still ends in time.
sem_t g_wake;
std::mutex g_watch_mutex;
std::condition_variable g_watch_stop;
bool g_stopping = false;
std::thread g_watchdog;
constexpr auto kGrace = std::chrono::seconds(1);

// Only async-signal-safe calls: used by the crash handler and the watchdog.
void restore_terminal_now() {
  if (g_reset_length > 0) {
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, g_reset.data(), g_reset_length);
  }
  if (g_have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
}

void on_flag_signal(int sig) {
  if (sig == SIGINT) {
    g_break = 1;
  } else if (sig == SIGWINCH) {
    g_resize = 1;
  } else {
    g_end_signal = sig;
    sem_post(&g_wake);
  }
}

void on_crash(int sig) {
  restore_terminal_now();
  signal(sig, SIG_DFL);
  raise(sig);
}

void watch() {
  for (;;) {
    runtime::retry_interrupted([] { return sem_wait(&g_wake); });
    std::unique_lock<std::mutex> lock(g_watch_mutex);
    if (g_stopping) return;
    if (g_watch_stop.wait_for(lock, kGrace, [] { return g_stopping; })) return;
    restore_terminal_now();
    _exit(runtime::exit_status::kSignalBase + g_end_signal);
  }
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, &g_previous[static_cast<std::size_t>(sig)]);
  g_installed[static_cast<std::size_t>(sig)] = true;
}

}  // namespace

Signals::Signals() {
  g_break = 0;
  g_end_signal = 0;
  g_resize = 0;
  g_have_modes = tcgetattr(STDIN_FILENO, &g_saved_modes) == 0;
  g_stopping = false;
  sem_init(&g_wake, 0, 0);
  {
    // The watchdog takes no signals, so they interrupt the program's calls.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    g_watchdog = std::thread(watch);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  // No SA_RESTART: a signal wakes a waiting key read, so flags are seen at once.
  install(SIGINT, on_flag_signal, 0);
  install(SIGWINCH, on_flag_signal, 0);
  for (int sig : kEndSignals) install(sig, on_flag_signal, 0);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, on_flag_signal, 0);
  for (int sig : kIgnoredSignals) install(sig, SIG_IGN, 0);
  for (int sig : kCrashSignals) install(sig, on_crash, SA_RESETHAND | SA_NODEFER);
}

Signals::~Signals() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (g_installed[static_cast<std::size_t>(sig)]) {
      sigaction(sig, &g_previous[static_cast<std::size_t>(sig)], nullptr);
      g_installed[static_cast<std::size_t>(sig)] = false;
    }
  }
  {
    std::lock_guard<std::mutex> lock(g_watch_mutex);
    g_stopping = true;
  }
  g_watch_stop.notify_all();
  sem_post(&g_wake);
  g_watchdog.join();
  sem_destroy(&g_wake);
  g_reset_length = 0;
  g_have_modes = false;
}

void Signals::set_crash_reset(const std::string& bytes) {
  g_reset_length = 0;
  const std::size_t n = std::min(bytes.size(), g_reset.size());
  std::memcpy(g_reset.data(), bytes.data(), n);
  g_reset_length = n;
}

bool Signals::take_break() {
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
  return g_end_signal;
}

bool Signals::take_resize() {
  const bool resized = g_resize != 0;
  g_resize = 0;
  return resized;
}

}  // namespace terminal
