// The one way the file layer calls the system: an injected fault fails the
// operation without making the call; a call a signal interrupts is made
// again; a failed close still releases its descriptor; a file that cannot
// be synchronised has nothing to lose.
#include "runtime/SystemCalls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "runtime/SharedName.h"

namespace {

using runtime::FileOp;
using runtime::SystemCalls;
namespace fs = std::filesystem;

// Fails every operation `op` on a file named `name` with `err`.
runtime::FaultInjector failing(FileOp op, const char* name, int err) {
  return [=](FileOp o, const fs::path& p) { return o == op && p.filename() == name ? err : 0; };
}

// The injector decides by operation and file; a failed call is not made
// and reads as a failing system call (-1, errno), an operation of several
// calls returns the errno (or a refusal) without starting.
TEST(SystemCalls, InjectedFaultsFailWithoutTheCall) {
  SystemCalls calls;
  calls.set_fault_injector(failing(FileOp::write, "A.FIL", EIO));
  int made = 0;
  auto call = [&] { return ++made; };
  EXPECT_EQ(calls.call(FileOp::write, "/x/A.FIL", call), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(calls.call(FileOp::read, "/x/A.FIL", call), 1);
  EXPECT_EQ(calls.call(FileOp::write, "/x/B.FIL", call), 2);
  EXPECT_EQ(calls.attempt(FileOp::write, "/x/A.FIL", [&] { return ++made; }), EIO);
  const runtime::Refusal r = calls.attempt(FileOp::write, "/x/A.FIL", [] {
    return runtime::Refusal{EACCES, "no"};
  });
  EXPECT_EQ(r.err, EIO);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(SystemCalls{}.call(FileOp::write, "/x/A.FIL", call), 3) << "no injector";
}

// A read a signal interrupts (a handler without SA_RESTART) is made again
// and returns what arrives later.
TEST(SystemCalls, InterruptedCallsAreMadeAgain) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ::usleep(300000);
    _exit(::write(fds[1], "x", 1) == 1 ? 0 : 1);
  }
  static volatile sig_atomic_t alarms = 0;
  struct sigaction sa {};
  sa.sa_handler = [](int) { alarms = alarms + 1; };
  struct sigaction old {};
  ASSERT_EQ(::sigaction(SIGALRM, &sa, &old), 0);
  itimerval timer{{0, 50000}, {0, 50000}};
  ::setitimer(ITIMER_REAL, &timer, nullptr);
  char got = 0;
  const ssize_t n =
      SystemCalls{}.call(FileOp::read, "pipe", [&] { return ::read(fds[0], &got, 1); });
  timer = {};
  ::setitimer(ITIMER_REAL, &timer, nullptr);
  ::sigaction(SIGALRM, &old, nullptr);
  ::waitpid(writer, nullptr, 0);
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(got, 'x');
  EXPECT_GE(alarms, 2) << "the read was never interrupted";
}

// A close failed by the injector is told, and the descriptor is gone all
// the same; fsync of a pipe (EINVAL) is no failure, an injected one is.
TEST(SystemCalls, CloseAndSync) {
  SystemCalls calls;
  calls.set_fault_injector(failing(FileOp::close, "A.FIL", EIO));
  runtime::Fd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int raw = fd.get();
  EXPECT_EQ(calls.close(fd, "/x/A.FIL"), EIO);
  EXPECT_FALSE(fd.is_open());
  EXPECT_EQ(::fcntl(raw, F_GETFD), -1);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_EQ(calls.sync(fds[1], "pipe"), 0);
  calls.set_fault_injector(failing(FileOp::sync, "pipe", EIO));
  EXPECT_EQ(calls.sync(fds[1], "pipe"), EIO);
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
