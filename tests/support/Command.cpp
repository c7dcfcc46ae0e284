/*
 * Runs the program as a child process and collects what it writes. The constructor forks, points
 * the child's standard output and error at two pipes, and execs the binary. drain() reads whatever
 * both pipes hold, running() reaps the child without blocking and records its status, and wait()
 * alternates the two until the child ends, then empties the pipes. The destructor kills and reaps
 * a child still running, so a failed test leaves no process behind.
 */
#include "support/Command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace testkit {

Command::Command(const std::filesystem::path& drive, const std::vector<std::string>& args,
                 const std::vector<std::string>& prefix, const std::filesystem::path& binary) {
  int out[2];
  int err[2];
  // Close-on-exec keeps the pipe ends out of the exec'd program; the dup2 copies below clear that
  // flag, so only standard output and error reach it.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // The prefix comes first, so it runs as "prefix... binary --drive drive args...".
  std::vector<std::string> argv = prefix;
  for (const std::string& a : {binary.string(), std::string("--drive"), drive.string()})
    argv.push_back(a);
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    setsid();  // no controlling terminal, as under cron
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    unsetenv("TERM");
    execvp(raw[0], raw.data());
    // A failed exec ends the child with status 127.
    _exit(127);
  }
  // Without closing the write ends here, the pipes would never report their end after the child
  // exits.
  close(out[1]);
  close(err[1]);
  out_fd_ = out[0];
  err_fd_ = err[0];
}

Command::~Command() {
  if (!ended_) {
    kill(pid_, SIGKILL);
    wait(std::chrono::seconds(5));
  }
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

void Command::drain(int timeout_ms) {
  pollfd p[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  // A timeout or an error returns with nothing read.
  if (poll(p, 2, timeout_ms) <= 0) return;
  char buf[65536];
  for (int i = 0; i < 2; ++i) {
    if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
    const ssize_t n = read(p[i].fd, buf, sizeof buf);
    if (n > 0) (i == 0 ? out_ : err_).append(buf, static_cast<std::size_t>(n));
  }
}

bool Command::running() {
  if (ended_) return false;
  int wstatus = 0;
  if (waitpid(pid_, &wstatus, WNOHANG) != pid_) return true;
  ended_ = true;
  // A child killed by signal 15 gets status 128 + 15 = 143.
  status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return false;
}

bool Command::wait(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    drain(10);
  }
  // The rest of the output, up to the end of both pipes.
  for (int i = 0; i < 100; ++i) {
    const std::size_t before = out_.size() + err_.size();
    drain(10);
    if (out_.size() + err_.size() == before) break;
  }
  return true;
}

void Command::signal(int sig) {
  if (!ended_) kill(pid_, sig);
}

const std::string& Command::out() {
  drain(0);
  return out_;
}

const std::string& Command::err() {
  drain(0);
  return err_;
}

CommandResult run_command(const std::filesystem::path& drive,
                          const std::vector<std::string>& args) {
  Command c(drive, args);
  if (!c.wait()) throw std::runtime_error("the command did not end");
  return {c.status(), c.out(), c.err()};
}

}  // namespace testkit
