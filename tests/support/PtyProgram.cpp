/*
 * Runs a program on the slave side of a new pseudo-terminal and reads what it writes from the
 * master. The constructor forks; the child makes the slave its controlling terminal and standard
 * streams, then execs prefix, binary and --drive path. Every waiting method loops over drain,
 * which polls the master and appends to output_, and reap, which takes the child's status without
 * blocking. Once exited_ is set, send and the destructor no longer touch the pid.
 */
#include "support/PtyProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace testkit {

namespace {
// output_ is cut back to the last 1 MiB only when it grows past 2 MiB, so the erase runs rarely
// rather than on every read.
constexpr std::size_t kKeptOutput = 1 << 20;
}

PtyProgram::PtyProgram(const std::filesystem::path& drive, const std::vector<std::string>& prefix,
                       const std::filesystem::path& binary) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo-terminal");
  const std::string slave_name = ptsname(master_);
  winsize ws{};
  // Set on the master before the fork, so the child sees 80x25 from its first size query.
  ws.ws_row = 25;
  ws.ws_col = 80;
  ioctl(master_, TIOCSWINSZ, &ws);
  std::vector<std::string> args = prefix;
  args.push_back(binary.string());
  args.push_back("--drive");
  args.push_back(drive.string());
  std::vector<char*> argv;
  // argv points into the strings of args, which stay alive in the child until execvp copies them.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    // A new session has no controlling terminal, which is needed for TIOCSCTTY below to make the
    // slave the child's terminal.
    setsid();
    const int slave = open(slave_name.c_str(), O_RDWR);
    // 120 (slave not opened) and 121 (exec failed) tell these failures apart through shell_status.
    if (slave < 0) _exit(120);
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    setenv("TERM", "xterm", 1);
    setenv("LANG", "C.UTF-8", 1);
    execvp(argv[0], argv.data());
    _exit(121);
  }
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    // After SIGKILL the child is reaped within five seconds so it does not stay a zombie.
    wait_exit(Clock::now() + std::chrono::seconds(5));
  }
  if (master_ >= 0) close(master_);
}

bool PtyProgram::wait_output(Clock::time_point until) {
  while (Clock::now() < until) {
    // Each drain waits at most 20 ms; the first bytes to arrive end the wait.
    if (drain(20) > 0) return true;
  }
  return false;
}

bool PtyProgram::wait_text(const std::string& text, Clock::time_point until) {
  while (output_.find(text) == std::string::npos) {
    if (Clock::now() >= until) return false;
    drain(20);
    // Reaping keeps exited_ current, but the loop goes on until the text shows or the deadline
    // passes, even after the child has ended.
    reap();
  }
  return true;
}

void PtyProgram::type(const std::string& keys) {
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    throw std::runtime_error("cannot type");
}

void PtyProgram::run_until(Clock::time_point until) {
  while (!exited_ && Clock::now() < until) {
    drain(5);
    reap();
  }
}

bool PtyProgram::wait_exit(Clock::time_point until) {
  run_until(until);
  return exited_;
}

void PtyProgram::send(int sig) {
  if (!exited_) kill(pid_, sig);
}

int PtyProgram::shell_status() const {
  // For example, a child killed by SIGKILL gives 128 + 9 = 137.
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return -1;
}

std::size_t PtyProgram::drain(int timeout_ms) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return 0;
  char buf[65536];
  // One read of at most 64 KiB per call. A read error or end of file (as after the child closes
  // the slave) counts as no output.
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return 0;
  output_.append(buf, static_cast<std::size_t>(n));
  if (output_.size() > 2 * kKeptOutput) output_.erase(0, output_.size() - kKeptOutput);
  return static_cast<std::size_t>(n);
}

void PtyProgram::reap() {
  if (exited_) return;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
}

}  // namespace testkit
