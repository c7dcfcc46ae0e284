// The drive as this program works on it, shared by several people and
// scheduled jobs: DOS names mapped onto a folder (DriveMap), the lock that
// lets one process at a time work there, and the files people and the fax
// program read, which are replaced all or nothing (WholeFile).
//
// The lock is taken at the first file operation (hold) and held until the
// files are all closed and the program waits for a key, or the run ends.
// Taking it first finishes any replacement a killed run left half done, so
// nothing reads a torn file (Step::drive_lock and Step::drive_recover report
// what stops that). While held, the lock file says what this process runs
// and whether it waits for an answer, for colleagues who wait for the drive.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/DriveLock.h"
#include "runtime/DriveMap.h"
#include "runtime/WorkFiles.h"

namespace runtime {

// What the file layer guards on a drive.
struct Safeguards {
  // DOS name of the folder whose lock a process holds while it works there;
  // empty: no lock.
  std::string lock_folder;
  // DOS names of the files replaced all or nothing.
  std::vector<std::string> whole_files;
};

class Drive {
 public:
  Drive(DriveMap map, Safeguards safeguards);

  const std::filesystem::path& root() const { return map_.root(); }
  // The host path for a DOS name (DriveMap::resolve).
  std::filesystem::path resolve(std::string_view dos_name) const { return map_.resolve(dos_name); }
  // True for the DOS name of a file replaced all or nothing (any case).
  bool is_whole_file(std::string_view dos_name) const;

  // Take the lock unless held (waiting while a colleague holds it), then
  // finish the replacements a killed run left half done. Throws Failure;
  // the lock is not held after a failure.
  void hold();
  void release() noexcept;
  // Told while another process holds the drive (see LockWaiter).
  void set_lock_waiter(LockWaiter waiter) { waiter_ = std::move(waiter); }
  // What this process runs ("harvest", "report command", ...; empty when
  // none), told to colleagues who wait for the drive; not waiting for an
  // answer.
  void set_activity(std::string tool);
  // This process waits for an answer at its tool's question (said in the
  // lock file while it is held).
  void set_answering(bool answering) noexcept;

  // The work files this run made.
  WorkFiles& work_files() { return work_files_; }
  // End of a run: the work files go after a failed write (WorkFiles), then
  // the lock.
  void end_run() noexcept;

 private:
  // The host folder of the drive lock.
  std::filesystem::path lock_folder() const;
  void describe() noexcept;

  DriveMap map_;
  Safeguards safeguards_;
  DriveLock lock_;
  LockWaiter waiter_;
  std::string activity_;
  bool answering_ = false;
  WorkFiles work_files_;
};

}  // namespace runtime
