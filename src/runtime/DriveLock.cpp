#include "runtime/DriveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "runtime/Errno.h"
#include "runtime/Failure.h"
#include "runtime/SharedName.h"

namespace runtime {

namespace {

constexpr auto kRetry = std::chrono::milliseconds(100);
// Never through a link, never waiting (a pipe or device under the name).
constexpr int kNoFollowNoWait = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

[[noreturn]] void refuse(const std::filesystem::path& path, int err, const std::string& why) {
  throw Failure(code_for_errno(err, path), Step::drive_lock, why);
}

// The lock file of `folder`, made group-writable when this call creates it,
// so every member of a shared folder's group can take the lock; -1 when
// there is no lock to be had (no folder, a read-only one). Throws when what
// stands under the name cannot serve as the lock file.
int open_lock_file(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / DriveLock::kFileName;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kNoFollowNoWait, 0664);
  if (fd >= 0) {
    ::fchmod(fd, 0664);
    return fd;
  }
  if (errno == ENOENT || errno == ENOTDIR || errno == EROFS) return -1;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    const int err = errno;
    refuse(path, err, path.string() + " cannot be made");
  }
  const std::string whose = " of " + user_label(st.st_uid);
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1)
    refuse(path, EACCES, path.string() + " is " + kind_of(st) + whose + ", not a lock file");
  if (open_regular(path, O_RDWR, st, fd) == 0) return fd;
  if (const int err = open_regular(path, O_RDONLY, st, fd); err != 0)
    refuse(path, err, path.string() + whose + " cannot be opened to lock the drive");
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
    if (err == ENOLCK) {
      ::close(fd);
      static bool told = false;
      if (!told) {
        told = true;
        std::fprintf(stderr, "teldrop: %s refuses file locks; working without the drive lock\n",
                     folder.c_str());
      }
      return false;
    }
    if (err != EWOULDBLOCK) {
      ::close(fd);
      refuse(folder / kFileName, err, (folder / kFileName).string() + " cannot be locked");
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
  int fd = -1;
  try {
    fd = open_lock_file(folder);
  } catch (const Failure&) {
    return true;  // taking it says why not
  }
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
