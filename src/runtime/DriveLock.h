// One writer at a time on a drive: an exclusive lock (flock) on a lock file
// in the program's folder, held by whichever process is working with files
// there. The lock goes with its process: nothing stale is left behind by a
// kill or a crash. Users of one group folder share it (the lock file is
// made group-writable); on network mounts it works where the mount passes
// locks on.
//
// The lock file is opened without following links and without waiting; it
// must be a regular file with one link. Anything else under its name (a
// link, a pipe, a folder, a file this user may not open) is a failure
// (Step::drive_lock) naming it and its owner, never a run without the lock.
// Work goes on without a lock only where the file system refuses locks
// (said once on standard error), where the folder is missing (nothing can
// be done there) or read-only (nothing can be changed there).
#pragma once

#include <filesystem>
#include <functional>

namespace runtime {

// Called about ten times a second while another process holds the lock
// (`waiting` true), and once when the lock is taken after a wait (false).
// It may throw to give up waiting.
using LockWaiter = std::function<void(const std::filesystem::path& folder, bool waiting)>;

class DriveLock {
 public:
  static constexpr const char* kFileName = ".teldrop.lock";

  DriveLock() = default;
  ~DriveLock() { release(); }
  DriveLock(const DriveLock&) = delete;
  DriveLock& operator=(const DriveLock&) = delete;

  // Take the lock of `folder`, waiting while another process holds it.
  // False when work goes on without a lock (see above); throws Failure
  // when the lock file cannot be used.
  bool acquire(const std::filesystem::path& folder, const LockWaiter& waiter);
  // True when the lock of `folder` is free now; never waits.
  static bool is_free(const std::filesystem::path& folder);
  void release() noexcept;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace runtime
