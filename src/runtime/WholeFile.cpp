#include "runtime/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "runtime/Errno.h"

namespace runtime {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCopyBlock = std::size_t{64} * 1024;

fs::path directory_of(const fs::path& name) {
  fs::path dir = name.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

int sync_directory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int err = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
  ::close(fd);
  return err;
}

// Copy all of `from` (read from its start) over `to`, cut `to` to that
// length and make it durable.
int copy_content(int from, int to) {
  char buf[kCopyBlock];
  off_t offset = 0;
  for (;;) {
    ssize_t n;
    do n = ::pread(from, buf, sizeof buf, offset);
    while (n < 0 && errno == EINTR);
    if (n < 0) return errno;
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w;
      do w = ::pwrite(to, buf + done, static_cast<std::size_t>(n - done), offset + done);
      while (w < 0 && errno == EINTR);
      if (w < 0) return errno;
      if (w == 0) return ENOSPC;
      done += w;
    }
    offset += n;
  }
  if (::ftruncate(to, offset) != 0) return errno;
  if (::fsync(to) != 0 && errno != EINVAL) return errno;
  return 0;
}

// Open an existing regular file (through links) or create it, for a copy.
int open_for_copy(const fs::path& name, int& fd) {
  fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
    return EISDIR;
  }
  return 0;
}

int copy_into(int from, const fs::path& name) {
  int to = -1;
  int err = open_for_copy(name, to);
  if (err != 0) return err;
  err = copy_content(from, to);
  if (::close(to) != 0 && err == 0 && errno != EINTR) err = errno;
  return err;
}

// Give the content of `fd` the name `at`: a hard link to an unnamed file,
// or, where that cannot be made, a durable copy with the same owner and mode.
int name_content(int fd, const fs::path& at) {
  ::unlink(at.c_str());  // left by a killed run
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, at.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  const int out = ::open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    [[maybe_unused]] const int owner = ::fchown(out, st.st_uid, st.st_gid);
    ::fchmod(out, st.st_mode & 07777);
  }
  int err = copy_content(fd, out);
  if (::close(out) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err != 0) ::unlink(at.c_str());
  return err;
}

}  // namespace

fs::path WholeFile::journal_path(const fs::path& name) {
  return directory_of(name) / ("." + name.filename().string() + ".teldrop-copy");
}

fs::path WholeFile::new_content_path(const fs::path& name) {
  return directory_of(name) / ("." + name.filename().string() + ".teldrop-new");
}

int WholeFile::begin(const fs::path& name) {
  name_ = name;
  named_.clear();
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return EISDIR;
  fd_ = ::open(directory_of(name).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd_ >= 0) return 0;
  const int err = errno;
  if (err != EOPNOTSUPP && err != EISDIR && err != EINVAL) return err;
  // No unnamed files here: a hidden name, removed unless committed.
  named_ = new_content_path(name);
  ::unlink(named_.c_str());
  fd_ = ::open(named_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ >= 0) return 0;
  named_.clear();
  return errno;
}

void WholeFile::abandon() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!named_.empty()) ::unlink(named_.c_str());
  named_.clear();
}

int WholeFile::commit(const WholeFileFault& fault) {
  int err = fault(FileOp::close, name_);
  if (err == 0) err = fault(FileOp::sync, name_);
  if (err == 0 && ::fsync(fd_) != 0 && errno != EINVAL) err = errno;
  if (err != 0) {
    abandon();
    return err;
  }
  struct stat st {};
  bool in_place = false;
  if (::lstat(name_.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      in_place = true;
      if (::stat(name_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) err = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
      err = EISDIR;
    } else if (st.st_nlink > 1 || ::fchown(fd_, st.st_uid, st.st_gid) != 0 ||
               ::fchmod(fd_, st.st_mode & 07777) != 0) {
      in_place = true;
    }
  } else if (errno != ENOENT) {
    err = errno;
  }
  if (err == 0 && !in_place) {
    bool fall_back = false;
    err = commit_by_rename(fault, fall_back);
    in_place = fall_back;
  }
  if (err == 0 && in_place) err = commit_in_place(fault);
  abandon();
  return err;
}

int WholeFile::commit_by_rename(const WholeFileFault& fault, bool& fall_back) {
  if (named_.empty()) {
    const fs::path named = new_content_path(name_);
    if (const int err = name_content(fd_, named); err != 0) return err;
    named_ = named;
  }
  int err = fault(FileOp::rename, name_);
  if (err == 0 && ::rename(named_.c_str(), name_.c_str()) != 0) {
    err = errno;
    // Not ours to replace (a colleague's file in a sticky folder): the
    // content goes in through the file instead.
    if (err == EPERM || err == EACCES) {
      fall_back = true;
      return 0;
    }
  }
  if (err != 0) return err;
  named_.clear();
  const fs::path dir = directory_of(name_);
  err = fault(FileOp::sync, dir);
  return err != 0 ? err : sync_directory(dir);
}

int WholeFile::commit_in_place(const WholeFileFault& fault) {
  const fs::path journal = journal_path(name_);
  const fs::path dir = directory_of(name_);
  if (!named_.empty()) {
    ::unlink(journal.c_str());
    if (::rename(named_.c_str(), journal.c_str()) != 0) return errno;
  } else if (const int err = name_content(fd_, journal); err != 0) {
    return err;
  }
  named_ = journal;
  if (const int err = sync_directory(dir); err != 0) return err;
  // The journal is durable: from here a failure leaves it for recovery.
  named_.clear();
  int err = fault(FileOp::write, name_);
  if (err == 0) err = copy_into(fd_, name_);
  if (err != 0) return err;
  ::unlink(journal.c_str());
  return sync_directory(dir);
}

int WholeFile::recover(const fs::path& name) {
  const fs::path journal = journal_path(name);
  const int from = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
  if (from >= 0) {
    int err = copy_into(from, name);
    ::close(from);
    if (err == 0 && ::unlink(journal.c_str()) != 0) err = errno;
    if (err == 0) err = sync_directory(directory_of(name));
    if (err != 0) return err;
  } else if (errno != ENOENT && errno != ENOTDIR) {
    return errno;
  }
  ::unlink(new_content_path(name).c_str());
  return 0;
}

}  // namespace runtime
