// The real program in a pseudo-terminal (TERM=xterm, 80x25) on a drive,
// for tests that need real processes without tmux: kills at random moments,
// several instances on one drive, another user's rights. Its output is kept
// (the last 1 MiB) so a test can look for a text the program wrote.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

class PtyProgram {
 public:
  using Clock = std::chrono::steady_clock;

  // Start `binary` (default: the program under test) with --drive `drive`;
  // `prefix` runs before it (setpriv ... to run as another user).
  explicit PtyProgram(const std::filesystem::path& drive,
                      const std::vector<std::string>& prefix = {},
                      const std::filesystem::path& binary = TELDROP_BINARY);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Read output until some has come (the first frame) or the time is up.
  bool wait_output(Clock::time_point until);
  // Read output until `text` has come; false when the time is up first.
  bool wait_text(const std::string& text, Clock::time_point until);
  void type(const std::string& keys);
  // Read output until `until`, or until the program has exited.
  void run_until(Clock::time_point until);
  // Wait for the program to end; false when it is still running at `until`.
  bool wait_exit(Clock::time_point until);
  void kill_now() { send(9); }
  void send(int sig);
  bool exited() const { return exited_; }
  // The wait status once exited.
  int wait_status() const { return status_; }
  // The exit status, or 128 + the signal that killed it.
  int shell_status() const;
  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }

 private:
  std::size_t drain(int timeout_ms);
  void reap();

  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
  std::string output_;
};

}  // namespace testkit
