// The one way the file layer calls the system (as gnulib's safe_read): a
// call a signal interrupts (EINTR) is made again, and a fault injector may
// fail any file operation first with an errno value the machine cannot
// produce on demand (a disk media error), so tests can reach every failure
// path. No other code retries EINTR or asks the injector.
#pragma once

#include <cerrno>
#include <filesystem>
#include <functional>

#include "runtime/Fd.h"

namespace runtime {

// The file operations a fault can be injected into.
enum class FileOp { open, write, read, close, remove, rename, sync };

// Returns 0 to let `op` on `path` run, or an errno value to fail it with.
using FaultInjector = std::function<int(FileOp op, const std::filesystem::path& path)>;

// Make the system call `call` (one that fails with -1 and errno set) again
// while a signal interrupts it; its last result.
template <class Call>
auto retry_interrupted(Call call) -> decltype(call()) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

class SystemCalls {
 public:
  void set_fault_injector(FaultInjector injector) { injector_ = std::move(injector); }

  // `op` on `path` by the system call `call` (one that fails with -1 and
  // errno set), made again while interrupted: its result, or -1 with
  // errno set to the injected fault, the call not made.
  template <class Call>
  auto call(FileOp op, const std::filesystem::path& path, Call call) const -> decltype(call()) {
    if (const int err = injected(op, path); err != 0) {
      errno = err;
      return -1;
    }
    return retry_interrupted(call);
  }

  // `op` on `path` made of several calls (each its own retries), `run`
  // returning 0 or an errno value (or a Refusal): its result, or the
  // injected fault, `run` not started.
  template <class Run>
  auto attempt(FileOp op, const std::filesystem::path& path, Run run) const -> decltype(run()) {
    if (const int err = injected(op, path); err != 0) return decltype(run()){err};
    return run();
  }

  // Close `fd`, the file of `path` (FileOp::close): 0 or an errno value.
  // The descriptor is released even when the close is failed (Fd::close).
  int close(Fd& fd, const std::filesystem::path& path) const;
  // Make what was written to `fd` durable (fsync): 0 or an errno value. A
  // file that cannot be synchronised (EINVAL: a device) has nothing to
  // lose.
  int sync(int fd, const std::filesystem::path& path) const;

 private:
  int injected(FileOp op, const std::filesystem::path& path) const {
    return injector_ ? injector_(op, path) : 0;
  }

  FaultInjector injector_;
};

}  // namespace runtime
