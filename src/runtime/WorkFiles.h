// The work files a run makes afresh (every output file that is not a whole
// file): each is remembered, with the file it is, until it is removed or the
// run ends.
//
// - A work file this run made is read back only as the file it made: one a
//   colleague put under its name meanwhile is refused, naming its owner.
// - Each is held open while remembered, so its inode is not given to another
//   file meanwhile and the check above cannot be fooled.
// - After a failed write the run's work files are removed at its end (they
//   would only keep a full disk full), each only if its name still stands
//   for the file made.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "runtime/Fd.h"
#include "runtime/Step.h"

namespace runtime {

class WorkFiles {
 public:
  // `path` was made afresh as the file open as `fd`, of status `st`.
  void made(const std::filesystem::path& path, int fd, const struct stat& st);
  // `path` is gone (removed, or made again).
  void forget(const std::filesystem::path& path) noexcept;
  // Throws Failure (code 75, at `step`) when `path`, opened for reading as
  // the file of `st`, is not the file this run made under that name.
  void check_read_back(const std::filesystem::path& path, const struct stat& st, Step step) const;
  // A write to a file of this run failed.
  void write_failed() noexcept { write_failed_ = true; }
  // The run ends: after a failed write its work files are removed; all are
  // forgotten.
  void end_run() noexcept;

 private:
  struct Made {
    std::filesystem::path path;
    dev_t dev;
    ino_t ino;
    Fd held;
  };
  std::vector<Made> made_;
  bool write_failed_ = false;
};

}  // namespace runtime
