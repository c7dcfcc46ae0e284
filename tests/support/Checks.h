// Small checks the file layer's tests share: the failure a call throws, a
// file's status, and an account every Debian system has.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>

#include "runtime/Failure.h"

namespace testkit {

// An account every Debian system has: daemon (1, group daemon 1).
inline constexpr uid_t kDaemon = 1;
inline constexpr gid_t kDaemonGroup = 1;

// The failure `fn` throws (step 0 when none).
inline runtime::Failure failure_of(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const runtime::Failure& f) {
    return f;
  }
  return runtime::Failure(runtime::Code::internal_error, static_cast<runtime::Step>(0));
}

// The code of the failure `fn` throws at `step`: -1 for a failure at
// another step, 0 when it throws none.
inline int code_of(const std::function<void()>& fn, runtime::Step step) {
  try {
    fn();
  } catch (const runtime::Failure& f) {
    return f.step() == step ? f.code_number() : -1;
  }
  return 0;
}

// The status of the file `p` names (following links), and of the name
// itself; a test failure when there is none.
inline struct stat stat_of(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st;
}
inline struct stat lstat_of(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st;
}

}  // namespace testkit
