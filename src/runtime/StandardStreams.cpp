/*
 * Puts /dev/null on closed standard descriptors and carries out OutputStream's buffer. Characters
 * gather in pending_ until kBlock bytes, a sync or finish, and write_out loops until everything is
 * written or a write fails; set_error keeps only the first errno. finish writes out, closes the
 * descriptor once and returns that first error, and the destructor calls it.
 */
#include "runtime/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/Fd.h"
#include "runtime/SystemCalls.h"

namespace runtime {

namespace {

// Held output is written once it reaches this size, and at every flush.
constexpr std::size_t kBlock = 4096;

}  // namespace

void open_standard_descriptors() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    // Only a descriptor that fcntl reports as EBADF is treated as closed; any other result leaves
    // it alone.
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is `fd` itself: every lower one is open.
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

bool OutputStream::Buffer::write_out() {
  std::size_t done = 0;
  while (error_ == 0 && done < pending_.size()) {
    const ssize_t n = retry_interrupted(
        [&] { return ::write(fd_, pending_.data() + done, pending_.size() - done); });
    // A write that returns 0 with bytes still left is recorded as EIO, so the loop cannot spin.
    if (n <= 0) {
      set_error(n < 0 ? errno : EIO);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // Held bytes are dropped even after a failure; later writes still fail, because write_out
  // reports the recorded error.
  pending_.clear();
  return error_ == 0;
}

OutputStream::Buffer::int_type OutputStream::Buffer::overflow(int_type c) {
  // An EOF here only asks for a flush with no character to add, so success is signalled with a
  // non-EOF value.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_.push_back(traits_type::to_char_type(c));
  if (pending_.size() >= kBlock && !write_out()) return traits_type::eof();
  return c;
}

std::streamsize OutputStream::Buffer::xsputn(const char* s, std::streamsize n) {
  pending_.append(s, static_cast<std::size_t>(n));
  // Returning 0 tells the ostream nothing was written, so it sets badbit on the stream.
  if (pending_.size() >= kBlock && !write_out()) return 0;
  return n;
}

OutputStream::OutputStream(int fd) : std::ostream(nullptr), buffer_(fd) {
  rdbuf(&buffer_);
}

OutputStream::~OutputStream() {
  finish();
}

int OutputStream::finish() {
  // A second call, such as the destructor after an explicit finish, neither writes nor closes
  // again and returns the same error.
  if (finished_) return buffer_.error();
  finished_ = true;
  buffer_.write_out();
  if (const int err = Fd(buffer_.fd()).close(); err != 0) buffer_.set_error(err);
  return buffer_.error();
}

}  // namespace runtime
