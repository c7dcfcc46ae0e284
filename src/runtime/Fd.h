// A file descriptor that closes itself (as systemd's _cleanup_close_):
// one owner, moved but never copied, closed when its owner goes.
#pragma once

namespace runtime {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  // Close what is held (failures ignored) and hold `fd` instead.
  void reset(int fd = -1) noexcept;
  // Give the descriptor up without closing it.
  int release() noexcept;
  // Close now (where a file system that writes late reports its failure):
  // 0 or an errno value. The descriptor is released even when the close is
  // reported failed; an interrupted close has closed it (Linux) and counts
  // as done.
  int close() noexcept;

 private:
  int fd_ = -1;
};

}  // namespace runtime
