// Helpers of the fault tables: a fault case run through the whole program
// (main screen, tool, error handler) on scripted keys in a forked child, so
// that a file size limit or a crash stays in the child, and the user's files
// compared before and after.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "runtime/Files.h"
#include "support/Harness.h"

namespace reliability {

inline constexpr const char* kMaster = "TELDROP/MASTER.FIL";
inline constexpr const char* kTyped = "TELDROP/TYPED.LST";
inline constexpr const char* kLog = "QL2FAX/FAXSEND.LOG";
inline constexpr const char* kList = "TELDROP/FAXPHONE.LST";
inline constexpr const char* kReport = "TELDROP/REPORT.TXT";

// One fault: how to make an operation fail, the keys that reach it, the
// step and code of the failure the tool lets out, and what the error
// handler must show.
struct FaultCase {
  FaultCase(std::string name_, std::function<void(testkit::Harness&)> setup_, std::string keys_,
            runtime::Step step_, runtime::Code code_, std::string row2_, std::string row4_ = "",
            bool ends_ = false, rlim_t file_size_limit_ = RLIM_INFINITY,
            bool master_vanishes_ = false, bool list_complete_ = false)
      : name(std::move(name_)),
        setup(std::move(setup_)),
        keys(std::move(keys_)),
        step(step_),
        code(code_),
        row2(std::move(row2_)),
        row4(std::move(row4_)),
        ends(ends_),
        file_size_limit(file_size_limit_),
        master_vanishes(master_vanishes_),
        list_complete(list_complete_) {}

  std::string name;  // test name: letters, digits and underscores
  std::function<void(testkit::Harness&)> setup;
  std::string keys;  // the menu key of the tool, then the tool's own keys
  runtime::Step step;
  runtime::Code code;
  std::string row2;  // the message, trailing blanks removed; a final * matches any rest
  std::string row4;  // "" when not checked
  bool ends;         // the program ends (status 1); else the restart prompt waits
  rlim_t file_size_limit;
  bool master_vanishes;  // the fault itself removes MASTER.FIL
  bool list_complete;    // the fault comes after the new FAXPHONE.LST was put in place
};

inline std::ostream& operator<<(std::ostream& os, const FaultCase& c) {
  return os << c.name;
}

// What the program left: its exit status (-1 when it waits for a key) and
// its screen rows, trailing blanks removed.
struct Outcome {
  int status = -2;
  std::string rows[26];
};

// Runs the program on `h` with the case's keys in a forked child.
Outcome run_in_child(testkit::Harness& h, const FaultCase& c);

// Runs the case's tool alone on `h` with its own keys in a forked child: the
// step and code numbers of the failure it lets out, "none" when none.
std::string tool_failure_in_child(testkit::Harness& h, const FaultCase& c);

// A user file as it stands: its bytes, "<missing>", "<directory>" or
// "<device>".
std::string snapshot(const testkit::Harness& h, const char* relative);

// An injector that fails the `nth` `op` on a file named `filename` with
// `err`; `before` runs first at that moment (to make a file vanish).
runtime::FaultInjector fail_nth(runtime::FileOp op, std::string filename, int err, int nth = 1,
                                std::function<void()> before = {});

// Replace `relative` by a directory, or by a link to /dev/full.
void make_directory(testkit::Harness& h, const char* relative);
void link_to_dev_full(testkit::Harness& h, const char* relative);

// Names of unfinished new content left in TELDROP/ ("" when none).
std::string unfinished_files(const testkit::Harness& h);

// Runs `c` and checks the screen, the ending and the user's files.
void check_fault(const FaultCase& c);

}  // namespace reliability
