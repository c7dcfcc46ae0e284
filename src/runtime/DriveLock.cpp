#include "runtime/DriveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace runtime {

namespace {

constexpr auto kRetry = std::chrono::milliseconds(100);

// The lock file of `folder`, made group-writable when this call creates it,
// so every member of a shared folder's group can take the lock; -1 when
// there is none to be had.
int open_lock_file(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / DriveLock::kFileName;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0664);
  if (fd >= 0) {
    ::fchmod(fd, 0664);
    return fd;
  }
  fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && (errno == EACCES || errno == EPERM))
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  return fd;
}

int try_lock(int fd) {
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

}  // namespace

bool DriveLock::acquire(const std::filesystem::path& folder, const LockWaiter& waiter) {
  if (fd_ >= 0) return true;
  const int fd = open_lock_file(folder);
  if (fd < 0) return false;
  bool waited = false;
  for (;;) {
    const int err = try_lock(fd);
    if (err == 0) break;
    if (err != EWOULDBLOCK) {
      ::close(fd);  // no locks on this file system
      return false;
    }
    waited = true;
    try {
      if (waiter) waiter(folder, true);
    } catch (...) {
      ::close(fd);
      throw;
    }
    std::this_thread::sleep_for(kRetry);
  }
  fd_ = fd;
  if (waited && waiter) waiter(folder, false);
  return true;
}

bool DriveLock::is_free(const std::filesystem::path& folder) {
  const int fd = open_lock_file(folder);
  if (fd < 0) return true;
  const int err = try_lock(fd);
  ::close(fd);
  return err != EWOULDBLOCK;
}

void DriveLock::release() noexcept {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor drops the lock
  fd_ = -1;
}

}  // namespace runtime
