#include "runtime/SystemCalls.h"

#include <unistd.h>

namespace runtime {

int SystemCalls::close(Fd& fd, const std::filesystem::path& path) const {
  const int err = injected(FileOp::close, path);
  const int closed = fd.close();
  return err != 0 ? err : closed;
}

int SystemCalls::sync(int fd, const std::filesystem::path& path) const {
  const int rc =
      call(FileOp::sync, path, [fd] { return ::fsync(fd) == 0 || errno == EINVAL ? 0 : -1; });
  return rc == 0 ? 0 : errno;
}

}  // namespace runtime
