/*
 * Keeps one owned descriptor: moves hand it over through release(), reset() closes silently, and
 * close() reports the close's failure.
 */
#include "runtime/Fd.h"

#include <unistd.h>

#include <cerrno>

namespace runtime {

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) reset(other.release());
  return *this;
}

void Fd::reset(int fd) noexcept {
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

int Fd::release() noexcept {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int Fd::close() noexcept {
  const int fd = release();
  return fd >= 0 && ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

}  // namespace runtime
