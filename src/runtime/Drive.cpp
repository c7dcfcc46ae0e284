/*
 * Keeps the drive's map, its upper-cased list of whole files, the lock and what this process is
 * doing. `hold` takes the lock and then finishes any half-done replacements. `describe` copies the
 * activity and answering state into the lock file only while the lock is held.
 */
#include "runtime/Drive.h"

#include <algorithm>

#include "runtime/Errno.h"
#include "runtime/Failure.h"
#include "runtime/Text.h"
#include "runtime/WholeFile.h"

namespace runtime {

namespace fs = std::filesystem;

Drive::Drive(DriveMap map, Safeguards safeguards)
    : map_(std::move(map)), safeguards_(std::move(safeguards)) {
  // Upper-cased once here, so `is_whole_file` can compare with an upper-cased name exactly.
  for (std::string& name : safeguards_.whole_files) name = upper(name);
}

bool Drive::is_whole_file(std::string_view dos_name) const {
  const std::string up = upper(dos_name);
  return std::find(safeguards_.whole_files.begin(), safeguards_.whole_files.end(), up) !=
         safeguards_.whole_files.end();
}

fs::path Drive::lock_folder() const {
  return map_.resolve(safeguards_.lock_folder);
}

void Drive::hold() {
  // An empty lock folder means the drive works with no lock, and a held lock skips recovery.
  if (safeguards_.lock_folder.empty() || lock_.held()) return;
  lock_.acquire(lock_folder(), waiter_);
  // Writes an activity set before the lock was taken.
  describe();
  for (const std::string& name : safeguards_.whole_files) {
    const fs::path path = map_.resolve(name);
    // A truthy Refusal is a failure. The lock is let go before throwing, so it is not held
    // afterwards.
    if (const Refusal r = WholeFile::recover(path)) {
      lock_.release();
      const fs::path journal = WholeFile::journal_path(path);
      throw Failure(code_for_errno(r.err, journal), Step::drive_recover,
                    r.why.empty() ? journal.string() + " could not be finished" : r.why);
    }
  }
}

void Drive::release() noexcept {
  lock_.release();
}

void Drive::set_activity(std::string tool) {
  activity_ = std::move(tool);
  answering_ = false;
  describe();
}

void Drive::set_answering(bool answering) noexcept {
  // The answering flag is only recorded while the lock is held. An unchanged value does not
  // rewrite the lock file.
  answering = answering && lock_.held();
  if (answering == answering_) return;
  answering_ = answering;
  describe();
}

void Drive::describe() noexcept {
  if (lock_.held()) lock_.describe(activity_, answering_);
}

void Drive::end_run() noexcept {
  // The work files are dealt with first, while the drive is still locked.
  work_files_.end_run();
  lock_.release();
}

}  // namespace runtime
