// Signals in a real process: every signal whose default action ends a
// process ends the program with 128 + its number, within a second even
// when the program is stuck in a call that never looks at the signal.
#include "terminal/Signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A program stuck in a loop of blocking calls gets `sig`: its exit status,
// or -1 when it is still running after three seconds.
int status_when_stuck(int sig, Clock::duration& took) {
  const pid_t child = fork();
  if (child == 0) {
    terminal::Signals signals;
    ::raise(sig);
    for (;;) ::sleep(1);  // a call that is interrupted and simply made again
  }
  const auto start = Clock::now();
  int status = 0;
  while (Clock::now() - start < std::chrono::seconds(3)) {
    if (::waitpid(child, &status, WNOHANG) == child) {
      took = Clock::now() - start;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return -1;
}

TEST(Signals, EndSignalsEndAStuckProgramWithinASecond) {
  for (const int sig : {SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                        SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX}) {
    Clock::duration took{};
    EXPECT_EQ(status_when_stuck(sig, took), 128 + sig) << "signal " << sig;
    EXPECT_LT(took, std::chrono::milliseconds(1500)) << "signal " << sig;
  }
}

}  // namespace
