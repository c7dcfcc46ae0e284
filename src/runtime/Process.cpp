// Running another program.
//
// A third pipe, closed on exec, tells the parent whether the exec worked:
// the child writes its errno there when it fails, so "could not run" is
// told apart from "ran and failed". Output and error are read together
// with poll until both end, so neither pipe can fill up and stall the
// child. Everything the child does after fork is async-signal-safe: the
// argument vector is built before.
#include "runtime/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/Fd.h"
#include "runtime/SystemCalls.h"

namespace runtime {

namespace {

bool make_pipe(Fd& read_end, Fd& write_end) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read_end.reset(fds[0]);
  write_end.reset(fds[1]);
  return true;
}

ssize_t read_some(int fd, char* buf, std::size_t n) {
  return retry_interrupted([&] { return ::read(fd, buf, n); });
}

// In the child: stdin from /dev/null, stdout and stderr to the pipes, then
// exec; a failure goes to `report` as the errno.
[[noreturn]] void exec_child(char* const* argv, int out, int err, int report) {
  // A write to a connection the other end closed is an error the program
  // reports, not a signal that ends it before it has written out what it
  // did (a pipe's output is held in its buffers until it exits).
  ::signal(SIGPIPE, SIG_IGN);
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
      ::dup2(err, STDERR_FILENO) < 0) {
    const int e = errno;
    (void)!::write(report, &e, sizeof e);
    ::_exit(127);
  }
  ::execvp(argv[0], argv);
  const int e = errno;
  (void)!::write(report, &e, sizeof e);
  ::_exit(127);
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv) {
  ProcessResult result;
  if (argv.empty()) {
    result.start_error = EINVAL;
    return result;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  Fd out_r, out_w, err_r, err_w, rep_r, rep_w;
  if (!make_pipe(out_r, out_w) || !make_pipe(err_r, err_w) || !make_pipe(rep_r, rep_w)) {
    result.start_error = errno;
    return result;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    result.start_error = errno;
    return result;
  }
  if (pid == 0) exec_child(args.data(), out_w.get(), err_w.get(), rep_w.get());
  out_w.reset();
  err_w.reset();
  rep_w.reset();

  char buf[16 * 1024];
  pollfd fds[2] = {{out_r.get(), POLLIN, 0}, {err_r.get(), POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    if (retry_interrupted([&] { return ::poll(fds, 2, -1); }) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read_some(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(got));
      } else {
        fds[i].fd = -1;  // poll skips it from now on
        --open_pipes;
      }
    }
  }

  int status = 0;
  const pid_t waited = retry_interrupted([&] { return ::waitpid(pid, &status, 0); });
  int exec_errno = 0;
  if (read_some(rep_r.get(), reinterpret_cast<char*>(&exec_errno), sizeof exec_errno) ==
      static_cast<ssize_t>(sizeof exec_errno)) {
    result = ProcessResult{};
    result.start_error = exec_errno;
    return result;
  }
  if (waited == pid)
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace runtime
