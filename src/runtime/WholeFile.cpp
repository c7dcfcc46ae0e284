#include "runtime/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "runtime/Attributes.h"

namespace runtime {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCopyBlock = std::size_t{64} * 1024;
constexpr int kMaxFreeNames = 100;
constexpr const char* kNewSuffix = ".teldrop-new";

fs::path directory_of(const fs::path& name) {
  fs::path dir = name.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

std::string new_leaf(const fs::path& name) {
  return "." + name.filename().string() + kNewSuffix;
}

int sync_directory(const fs::path& dir) {
  const Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.is_open()) return errno;
  return ::fsync(fd.get()) != 0 && errno != EINVAL ? errno : 0;
}

// Copy all of `from` (read from its start) over `to`, cut `to` to that
// length and make it durable.
int copy_content(int from, int to) {
  char buf[kCopyBlock];
  off_t offset = 0;
  for (;;) {
    const ssize_t n = retry_interrupted([&] { return ::pread(from, buf, sizeof buf, offset); });
    if (n < 0) return errno;
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = retry_interrupted([&] {
        return ::pwrite(to, buf + done, static_cast<std::size_t>(n - done), offset + done);
      });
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

// Room for `length` bytes in `fd` without changing what it holds, so a
// full disk shows before anything is copied into it.
int reserve(int fd, off_t length) {
  if (length == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0) return 0;
  return errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL ? 0 : errno;
}

// `leaf`, or a name made from it that nothing holds yet.
fs::path free_name(const fs::path& dir, const std::string& leaf, int attempt) {
  if (attempt == 0) return dir / leaf;
  return dir / (leaf + "-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
}

// Give the content of `fd` a new name in `dir`: `leaf`, or when a file
// that may not be removed holds it, a free name made from it. A hard link
// to the unnamed file, or where that cannot be made, a durable copy with
// the same owner and mode.
int name_content(int fd, const fs::path& dir, const std::string& leaf, fs::path& at) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  bool link = true;
  for (int attempt = 0; attempt < kMaxFreeNames; ++attempt) {
    at = free_name(dir, leaf, attempt);
    if (attempt == 0) ::unlink(at.c_str());  // left by a killed run
    if (link) {
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, at.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
      if (errno == EEXIST) continue;
      link = false;
    }
    Fd out(::open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0600));
    if (!out.is_open() && errno == EEXIST) continue;
    if (!out.is_open()) return errno;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
      [[maybe_unused]] const int owner = ::fchown(out.get(), st.st_uid, st.st_gid);
      ::fchmod(out.get(), st.st_mode & 07777);
    }
    int err = copy_content(fd, out.get());
    if (const int closed = out.close(); err == 0) err = closed;
    if (err != 0) ::unlink(at.c_str());
    return err;
  }
  return EEXIST;
}

// A copy of the content of `fd` under `journal`, no more readable than
// `privacy`; its group that of the target when this user may give it, so
// the target's group can finish the copy. The copy is made under a free
// hidden name, made durable and then renamed: a journal is always whole.
Refusal write_journal(int fd, const fs::path& journal, const std::string& leaf, Privacy privacy,
                      gid_t target_gid) {
  const fs::path dir = directory_of(journal);
  fs::path at;
  Fd out;
  for (int attempt = 1; attempt < kMaxFreeNames && !out.is_open(); ++attempt) {
    at = free_name(dir, leaf, attempt);
    out.reset(::open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                     0600));
    if (!out.is_open() && errno != EEXIST) return {errno};
  }
  if (!out.is_open()) return {EEXIST};
  struct stat st {};
  [[maybe_unused]] const int group = ::fchown(out.get(), static_cast<uid_t>(-1), target_gid);
  if (::fstat(out.get(), &st) == 0) ::fchmod(out.get(), privacy.mode_for(st.st_gid) & ~mode_t{022});
  int err = copy_content(fd, out.get());
  if (const int closed = out.close(); err == 0) err = closed;
  if (err == 0 && ::rename(at.c_str(), journal.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(at.c_str());
    return {err};
  }
  if ((err = sync_directory(dir)) != 0) ::unlink(journal.c_str());
  return {err};
}

// Remove named new content of `name` that a killed run left in `dir`.
void remove_new_content(const fs::path& dir, const fs::path& name) {
  const std::string leaf = new_leaf(name);
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry == leaf || entry.rfind(leaf + "-", 0) == 0) ::unlink(it->path().c_str());
  }
}

// The file `target` opened for writing in place: the existing file, or a
// new one made afresh.
Refusal open_target(const Target& target, const Privacy& privacy, Fd& fd) {
  if (target.exists) return open_existing(target.path, Right::write, fd);
  return create_fresh(target.path, privacy, fd);
}

}  // namespace

fs::path WholeFile::journal_path(const fs::path& name) {
  return directory_of(name) / ("." + name.filename().string() + ".teldrop-copy");
}

fs::path WholeFile::new_content_path(const fs::path& name) {
  return directory_of(name) / new_leaf(name);
}

int WholeFile::make_content(const fs::path& dir, const std::string& leaf) {
  dir_ = dir;
  fd_.reset(::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (!fd_.is_open()) {
    const int err = errno;
    if (err != EOPNOTSUPP && err != EISDIR && err != EINVAL) return err;
    // No unnamed files here: a hidden name, removed unless committed.
    for (int attempt = 0; attempt < kMaxFreeNames && !fd_.is_open(); ++attempt) {
      const fs::path at = free_name(dir, leaf, attempt);
      if (attempt == 0) ::unlink(at.c_str());  // left by a killed run
      fd_.reset(::open(at.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (fd_.is_open()) named_ = at;
      if (!fd_.is_open() && errno != EEXIST) return errno;
    }
    if (!fd_.is_open()) return EEXIST;
  }
  // Nobody but this user writes it before it is in place.
  struct stat st {};
  if (::fstat(fd_.get(), &st) == 0)
    ::fchmod(fd_.get(), privacy_.mode_for(st.st_gid) & ~mode_t{022});
  return 0;
}

Refusal WholeFile::begin(const fs::path& name, const Privacy& privacy) {
  abandon();
  name_ = name;
  privacy_ = privacy;
  Target target;
  if (Refusal r = find_target(name, target)) return r;
  replaces_ = target.exists;
  if (target.exists) {
    privacy_.limit_to(target.st, target.acl);
    // A file that will be copied in place must be writable now, so nothing
    // is started that cannot be finished.
    const uid_t me = ::geteuid();
    if (target.st.st_nlink > 1 || !target.owner_may_rename || (me != 0 && me != target.st.st_uid)) {
      Fd probe;
      if (Refusal r = open_existing(target.path, Right::write, probe)) return r;
    }
  }
  const std::string leaf = new_leaf(target.path);
  int err = make_content(directory_of(target.path), leaf);
  if ((err == EACCES || err == EPERM) && target.via_link && target.exists) {
    // Not ours to add names beside the target: the copy goes in place, the
    // new content waits beside the link.
    err = make_content(directory_of(name), leaf);
  }
  return {err};
}

void WholeFile::abandon() noexcept {
  fd_.reset();
  if (!named_.empty()) ::unlink(named_.c_str());
  named_.clear();
}

bool WholeFile::give_identity(const Target& target) {
  const struct stat& st = target.st;
  return ::fchown(fd_.get(), st.st_uid, st.st_gid) == 0 &&
         ::fchmod(fd_.get(), st.st_mode & 07777) == 0 &&
         copy_attributes(target.path, fd_.get()) == 0;
}

Refusal WholeFile::commit(const SystemCalls& calls) {
  // The new content's close is where it is made durable.
  const int err = calls.attempt(FileOp::close, name_, [&] { return calls.sync(fd_.get(), name_); });
  if (err != 0) {
    abandon();
    return {err};
  }
  Target target;
  Refusal r = find_target(name_, target);
  const bool beside = directory_of(target.path) == dir_;
  if (!r && !target.exists && !beside) r = {EACCES};
  if (r) {
    abandon();
    return r;
  }
  bool in_place = target.exists && (target.st.st_nlink > 1 || !target.owner_may_rename || !beside ||
                                    !give_identity(target));
  if (!in_place) {
    bool fall_back = false;
    r = commit_by_rename(target, calls, fall_back);
    in_place = fall_back;
    if (fall_back && !target.exists) r = {EACCES};
  }
  if (!r && in_place) r = commit_in_place(target, calls);
  abandon();
  return r;
}

Refusal WholeFile::commit_by_rename(const Target& target, const SystemCalls& calls,
                                    bool& fall_back) {
  struct stat st {};
  if (!target.exists && ::fstat(fd_.get(), &st) == 0)
    ::fchmod(fd_.get(), privacy_.mode_for(st.st_gid));
  if (named_.empty()) {
    fs::path at;
    if (const int err = name_content(fd_.get(), dir_, new_leaf(target.path), at); err != 0)
      return {err};
    named_ = at;
  }
  const int err = calls.attempt(FileOp::rename, name_, [&] {
    if (::rename(named_.c_str(), target.path.c_str()) == 0) return 0;
    const int e = errno;
    // Not ours to replace (a colleague's file in a sticky folder): the
    // content goes in through the file instead.
    fall_back = target.exists && (e == EPERM || e == EACCES);
    return fall_back ? 0 : e;
  });
  if (err != 0 || fall_back) return {err};
  named_.clear();
  return {calls.attempt(FileOp::sync, dir_, [&] { return sync_directory(dir_); })};
}

Refusal WholeFile::commit_in_place(const Target& target, const SystemCalls& calls) {
  // The target is opened first: a journal is named only for a copy that can
  // be made.
  Fd to;
  if (Refusal r = open_existing(target.path, Right::write, to)) return r;
  const fs::path journal = journal_path(name_);
  Privacy privacy = privacy_;
  privacy.limit_to(target.st, target.acl);
  if (Refusal r = write_journal(fd_.get(), journal, new_leaf(name_), privacy, target.st.st_gid))
    return r;
  // Up to the copy the target is untouched: a failure takes the journal back.
  // The copy's writing starts by making room for it.
  int err = calls.attempt(FileOp::write, name_, [&] {
    struct stat st {};
    return ::fstat(fd_.get(), &st) != 0 ? errno : reserve(to.get(), st.st_size);
  });
  if (err != 0) {
    ::unlink(journal.c_str());
    return {err};
  }
  // From here a failure leaves the journal for recovery.
  err = copy_content(fd_.get(), to.get());
  if (const int closed = to.close(); err == 0) err = closed;
  if (err != 0) return {err};
  ::unlink(journal.c_str());
  return {sync_directory(directory_of(journal))};
}

Refusal WholeFile::recover(const fs::path& name) {
  const fs::path journal = journal_path(name);
  struct stat js {};
  if (::lstat(journal.c_str(), &js) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return {errno};
    remove_new_content(directory_of(name), name);
    return {};
  }
  const uid_t owner = js.st_uid;
  const std::string left = journal.string() + " was left by " + user_label(owner);
  if (!S_ISREG(js.st_mode) || js.st_nlink != 1)
    return {EACCES,
            journal.string() + " is " + kind_of(js) + " of " + user_label(owner) + ": left alone"};
  Target target;
  if (Refusal r = find_target(name, target)) {
    if (r.why.empty()) r.why = left + ", and " + name.string() + " cannot take it";
    return r;
  }
  if (!is_own_or_root(owner)) {
    bool may = false;
    struct stat dir {};
    const fs::path folder = directory_of(target.path);
    if (target.exists)
      may = user_may(owner, target.st, target.acl, Right::write);
    else if (::stat(folder.c_str(), &dir) == 0)
      may = user_may_change_in(owner, dir, has_acl(folder), nullptr);
    if (!may)
      return {EACCES, left + ", who may not write " + target.path.string() + ": left alone"};
  }
  // Finished, it must go, or a later run would copy it again over newer
  // content.
  if (!i_may_change_in(directory_of(journal), &js))
    return {EACCES, left + ": only that user or root may finish it"};
  Fd from;
  if (const int err = open_regular(journal, O_RDONLY, js, from); err != 0)
    return {err, err == EACCES ? left + ", who kept it private: left alone" : ""};
  Privacy privacy;
  privacy.limit_to(js, false);
  Fd to;
  if (Refusal r = open_target(target, privacy, to)) return r;
  int err = copy_content(from.get(), to.get());
  from.reset();
  if (const int closed = to.close(); err == 0) err = closed;
  if (err == 0 && ::unlink(journal.c_str()) != 0) err = errno;
  if (err == 0) err = sync_directory(directory_of(journal));
  if (err != 0) return {err};
  remove_new_content(directory_of(name), name);
  return {};
}

}  // namespace runtime
