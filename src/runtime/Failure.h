// Failures: every failing operation anywhere in the program throws one
// runtime::Failure carrying the failure code (what went wrong) and the step
// (which fixed operation of which tool failed). Only the error handler in
// shell/ decides what a failure shows; tools never check results.
#pragma once

#include <exception>
#include <string>

#include "runtime/Step.h"

namespace runtime {

// Failure codes, with the numbers the error handler's tables use.
enum class Code : int {
  illegal_function_call = 5,
  overflow = 6,
  out_of_memory = 7,
  out_of_string_space = 14,
  string_too_long = 15,
  device_timeout = 24,
  device_fault = 25,
  out_of_paper = 27,
  internal_error = 51,
  bad_file_number = 52,
  file_not_found = 53,
  bad_file_mode = 54,
  file_already_open = 55,
  device_io_error = 57,
  disk_full = 61,
  input_past_end = 62,
  bad_file_name = 64,
  too_many_files = 67,
  permission_denied = 70,
  disk_not_ready = 71,
  disk_media_error = 72,
  path_file_access_error = 75,
  path_not_found = 76,
};

class Failure : public std::exception {
 public:
  Failure(Code code, Step step, std::string detail = {})
      : code_(code), step_(step), detail_(std::move(detail)) {}

  Code code() const { return code_; }
  Step step() const { return step_; }
  int code_number() const { return static_cast<int>(code_); }
  int step_number() const { return static_cast<int>(step_); }
  // What the failing step holds for the error handler to show (the typed
  // list's number and name); empty for most steps.
  const std::string& detail() const { return detail_; }
  const char* what() const noexcept override { return "teldrop failure"; }

 private:
  Code code_;
  Step step_;
  std::string detail_;
};

// Thrown to end the program from wherever it is (a signal, the break
// request, also while waiting for the drive). The session that runs the
// program catches it, closes every file and ends with `status`.
struct ProgramEnd {
  int status = 0;
};

// Exit statuses of the program.
namespace exit_status {
inline constexpr int kNormal = 0;      // exit screen, harvest end, E at the typed list question
inline constexpr int kFailure = 1;     // ended by the error handler
inline constexpr int kUsage = 2;       // bad command line
inline constexpr int kFormatStop = 3;  // typed list converter refused a number
inline constexpr int kDriveBusy =
    75;  // a command found the drive busy with --no-wait (EX_TEMPFAIL)
inline constexpr int kSignalBase = 128;         // 128 + signal number
inline constexpr int kBreak = kSignalBase + 2;  // the break request (Ctrl-C), as SIGINT: 130
}  // namespace exit_status

// The end of the program by signal `sig`, and by the break request.
inline ProgramEnd ended_by_signal(int sig) {
  return ProgramEnd{exit_status::kSignalBase + sig};
}
inline ProgramEnd ended_by_break() {
  return ProgramEnd{exit_status::kBreak};
}

}  // namespace runtime
