// The errno table of the file layer.
#include "runtime/Errno.h"

#include <sys/stat.h>

#include <cerrno>

namespace runtime {

namespace {

// stat follows symbolic links, and any failing stat counts as no directory here, so a parent that
// cannot be examined gives path not found.
bool is_host_directory(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

Code code_for_errno(int err, const std::filesystem::path& path) {
  switch (err) {
    case ENOENT:
      // For /root/DATA/X.FIL: with DATA present the answer is file not found (53); with DATA
      // missing it is path not found (76).
      return is_host_directory(path.parent_path()) ? Code::file_not_found : Code::path_not_found;
    case ENOTDIR:
      return Code::path_not_found;
    case EACCES:
    case EPERM:
    // EISDIR joins the access errors, so opening a directory as a file reports code 75.
    case EISDIR:
      return Code::path_file_access_error;
    case EROFS:
      return Code::permission_denied;  // the write-protected disk
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Code::disk_full;
    case EMFILE:
    case ENFILE:
      return Code::too_many_files;
    case ENOMEM:
      return Code::out_of_memory;
    case EIO:
      return Code::disk_media_error;
    case ENXIO:
    case ENODEV:
      return Code::device_io_error;
    case ETIMEDOUT:
      return Code::device_timeout;
    case ENAMETOOLONG:
      return Code::bad_file_name;
    default:
      return Code::internal_error;
  }
}

}  // namespace runtime
