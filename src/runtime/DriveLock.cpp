#include "runtime/DriveLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Errno.h"
#include "runtime/Failure.h"
#include "runtime/SharedName.h"
#include "runtime/SystemCalls.h"
#include "runtime/Text.h"

namespace runtime {

namespace {

constexpr auto kRetry = std::chrono::milliseconds(100);
// Never through a link, never waiting (a pipe or device under the name).
constexpr int kNoFollowNoWait = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

[[noreturn]] void refuse(const std::filesystem::path& path, int err, const std::string& why) {
  throw Failure(code_for_errno(err, path), Step::drive_lock, why);
}

// A description is a few short lines; a lock file larger than this is not
// one and is never written to, and no more than this is ever read.
constexpr std::size_t kDescriptionMax = 1024;
// Each field read back is cut to this many characters.
constexpr std::size_t kFieldMax = 40;
constexpr std::string_view kFirstLine = "teldrop drive lock holder";

// This process's user name, or its user id when it has none.
std::string user_name() {
  const uid_t uid = ::geteuid();
  std::vector<char> buf(4096);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buf.data(), buf.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return "uid " + std::to_string(uid);
}

// The description as it is read: visible, one line, cut short.
std::string field_value(std::string_view raw) {
  std::string value = visible(raw);
  if (value.size() > kFieldMax) value = value.substr(0, kFieldMax - 3) + "...";
  return value;
}

// What `fd` holds from its start, at most kDescriptionMax bytes; empty when
// it cannot be read.
std::string read_start(int fd) {
  std::string text(kDescriptionMax, '\0');
  const ssize_t n = retry_interrupted([&] { return ::pread(fd, text.data(), text.size(), 0); });
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

// True when `fd` is a file the description may replace: a regular file
// with one link and no more in it than a description.
bool describable(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
         st.st_size <= static_cast<off_t>(kDescriptionMax);
}

// The lock file of `folder`, made group-writable when this call creates it,
// so every member of a shared folder's group can take the lock; -1 when
// there is no lock to be had (no folder, a read-only one). Throws when what
// stands under the name cannot serve as the lock file.
Fd open_lock_file(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / DriveLock::kFileName;
  Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kNoFollowNoWait, 0664));
  if (fd.is_open()) {
    ::fchmod(fd.get(), 0664);
    return fd;
  }
  if (errno == ENOENT || errno == ENOTDIR || errno == EROFS) return fd;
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
  return retry_interrupted([fd] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0 ? 0 : errno;
}

}  // namespace

void DriveLock::acquire(const std::filesystem::path& folder, const LockWaiter& waiter) {
  if (held()) return;
  Fd fd = open_lock_file(folder);
  if (!fd.is_open()) return;
  bool waited = false;
  for (;;) {
    const int err = try_lock(fd.get());
    if (err == 0) break;
    if (err == ENOLCK) {
      static bool told = false;
      if (!told) {
        told = true;
        std::fprintf(stderr, "teldrop: %s refuses file locks; working without the drive lock\n",
                     folder.c_str());
      }
      return;
    }
    if (err != EWOULDBLOCK)
      refuse(folder / kFileName, err, (folder / kFileName).string() + " cannot be locked");
    waited = true;
    if (waiter) waiter(folder, true, read_description(read_start(fd.get())));
    std::this_thread::sleep_for(kRetry);
  }
  fd_ = std::move(fd);
  if (waited && waiter) waiter(folder, false, LockHolder{});
}

void DriveLock::release() noexcept {
  if (!held()) return;
  // The description goes before the lock, so no one reads it as a holder's.
  if (described_ && describable(fd_.get())) {
    [[maybe_unused]] const int rc = ::ftruncate(fd_.get(), 0);
  }
  described_ = false;
  fd_.reset();  // closing the only descriptor drops the lock
}

void DriveLock::describe(const std::string& tool, bool answering) noexcept {
  if (!held() || !describable(fd_.get())) return;
  try {
    LockHolder me;
    me.user = user_name();
    me.process = std::to_string(::getpid());
    me.tool = tool;
    me.answering = answering;
    const std::tm now = local_now();
    me.since = date_text(now) + " " + time_text(now);
    const std::string text = description_text(me);
    if (::ftruncate(fd_.get(), 0) != 0) return;
    described_ = true;
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = retry_interrupted([&] {
        return ::pwrite(fd_.get(), text.data() + done, text.size() - done,
                        static_cast<off_t>(done));
      });
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  } catch (...) {
    // No memory for a description: the lock does without one.
  }
}

std::string DriveLock::description_text(const LockHolder& holder) {
  std::string text(kFirstLine);
  text += "\nuser " + holder.user;
  text += "\nprocess " + holder.process;
  text += "\ntool " + holder.tool;
  text += std::string("\nstate ") + (holder.answering ? "answering" : "working");
  text += "\nsince " + holder.since + "\n";
  return text;
}

LockHolder DriveLock::read_description(std::string_view text) {
  LockHolder holder;
  if (text.substr(0, kFirstLine.size()) != kFirstLine) return holder;
  text = text.substr(0, kDescriptionMax);
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, space);
    const std::string_view value = line.substr(space + 1);
    if (key == "user") holder.user = field_value(value);
    if (key == "process") holder.process = field_value(value);
    if (key == "tool") holder.tool = field_value(value);
    if (key == "state") holder.answering = value == "answering";
    if (key == "since") holder.since = field_value(value);
  }
  return holder;
}

}  // namespace runtime
