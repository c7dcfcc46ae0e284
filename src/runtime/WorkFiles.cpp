/*
 * Remembers each work file made this run by path, device and inode, holding a duplicate descriptor
 * open for it, until it is forgotten or the run ends. A read-back is checked against that
 * identity, and after a failed write end_run removes each remembered name that still stands for
 * its file, then clears the list and the failure flag.
 */
#include "runtime/WorkFiles.h"

#include <unistd.h>

#include "runtime/Failure.h"
#include "runtime/Trust.h"

namespace runtime {

namespace fs = std::filesystem;

void WorkFiles::made(const fs::path& path, int fd, const struct stat& st) {
  forget(path);  // made again: the earlier one is gone
  made_.push_back({path, st.st_dev, st.st_ino, Fd(::dup(fd))});
}

void WorkFiles::forget(const fs::path& path) noexcept {
  std::erase_if(made_, [&path](const Made& m) { return m.path == path; });
}

void WorkFiles::check_read_back(const fs::path& path, const struct stat& st, Step step) const {
  for (const Made& m : made_) {
    // A path never made this run passes, as does a made path still naming the same device and
    // inode; only a made name now naming another file is refused.
    if (m.path != path || (m.dev == st.st_dev && m.ino == st.st_ino)) continue;
    throw Failure(
        Code::path_file_access_error, step,
        path.string() + " was put there by " + user_label(st.st_uid) + " during the run: not used");
  }
}

void WorkFiles::end_run() noexcept {
  for (const Made& m : made_) {
    struct stat st {};
    // Without a failed write nothing is removed; with one, a name replaced since it was made is
    // left alone.
    if (write_failed_ && ::lstat(m.path.c_str(), &st) == 0 && st.st_dev == m.dev &&
        st.st_ino == m.ino)
      ::unlink(m.path.c_str());
  }
  made_.clear();
  write_failed_ = false;
}

}  // namespace runtime
