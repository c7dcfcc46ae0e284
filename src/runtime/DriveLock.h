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
//
// While it holds the lock, a process keeps a short description of itself in
// the lock file (who, which process, what it is doing, since when), so a
// waiting colleague can be told who holds the drive; the file is emptied
// again when the lock goes. Anyone in the group can write that file, so a
// reader takes it as text only, shown with control characters made visible
// and each field cut short, and a lock file that holds no description is
// still a lock. The holder writes it only into a regular file with one link
// and no more than a description's size, so a lock file that is a link to
// something else is never truncated; a lock file it may only read (a
// colleague's) keeps no description.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/Fd.h"

namespace runtime {

// The holder of a drive lock as its lock file describes it; every field may
// be empty.
struct LockHolder {
  std::string user;
  std::string process;     // the process id
  std::string tool;        // what it runs: "harvest", "report command", ...
  bool answering = false;  // waiting for an answer at the tool's question
  std::string since;       // "MM-DD-YYYY HH:MM:SS", local time
  bool known() const { return !user.empty() || !process.empty() || !tool.empty(); }
};

// Called about ten times a second while another process holds the lock
// (`waiting` true, with the holder as its lock file describes it), and once
// when the lock is taken after a wait (false). It may throw to give up
// waiting.
using LockWaiter = std::function<void(const std::filesystem::path& folder, bool waiting,
                                      const LockHolder& holder)>;

class DriveLock {
 public:
  static constexpr const char* kFileName = ".teldrop.lock";

  DriveLock() = default;
  ~DriveLock() { release(); }
  DriveLock(const DriveLock&) = delete;
  DriveLock& operator=(const DriveLock&) = delete;

  // Take the lock of `folder`, waiting while another process holds it;
  // not held afterwards where work goes on without a lock (see above).
  // Throws Failure when the lock file cannot be used.
  void acquire(const std::filesystem::path& folder, const LockWaiter& waiter);
  void release() noexcept;
  bool held() const { return fd_.is_open(); }

  // While held: say in the lock file that this process (its user and id)
  // runs `tool`, waiting for an answer at its question when `answering`,
  // since now. Quietly nothing where the file cannot take it.
  void describe(const std::string& tool, bool answering) noexcept;

  // The lock file text describing a holder, and a holder read back from such
  // a text (anything else in it is ignored).
  static std::string description_text(const LockHolder& holder);
  static LockHolder read_description(std::string_view text);

 private:
  Fd fd_;
  bool described_ = false;  // the lock file holds this process's description
};

}  // namespace runtime
