// The real program run as a command, the way cron or a script runs it: no
// terminal (a session of its own), TERM unset, standard input from
// /dev/null, standard output and error read back separately.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

class Command {
 public:
  // Start teldrop --drive `drive` with `args`; `prefix` runs it (setpriv as
  // another user), `binary` is the program to run.
  Command(const std::filesystem::path& drive, const std::vector<std::string>& args,
          const std::vector<std::string>& prefix = {},
          const std::filesystem::path& binary = TELDROP_BINARY);
  ~Command();
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  // Wait for the end (at most `timeout`); false when it still runs.
  bool wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  bool running();
  void signal(int sig);
  // The exit status, or 128 + the signal that killed it.
  int status() const { return status_; }
  // What it has written so far (all of it once it has ended).
  const std::string& out();
  const std::string& err();

 private:
  void drain(int timeout_ms);

  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  bool ended_ = false;
  int status_ = -1;
  std::string out_;
  std::string err_;
};

// Run a command to its end.
struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};
CommandResult run_command(const std::filesystem::path& drive, const std::vector<std::string>& args);

}  // namespace testkit
