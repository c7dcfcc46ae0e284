// The descriptor that closes itself: closed with its owner, handed on by a
// move, given up by release, and its close's failure told.
#include "runtime/Fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

using runtime::Fd;

bool is_open_fd(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

int open_null() {
  return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// One owner at a time: the descriptor is closed when its last owner goes
// or takes another, never twice, and not at all once released.
TEST(Fd, ClosesWithItsOwner) {
  int raw = open_null();
  {
    Fd a(raw);
    Fd b(std::move(a));
    EXPECT_FALSE(a.is_open());
    Fd c;
    c = std::move(b);
    EXPECT_EQ(c.get(), raw);
    EXPECT_TRUE(is_open_fd(raw));
  }
  EXPECT_FALSE(is_open_fd(raw));

  raw = open_null();
  Fd d(raw);
  d.reset(open_null());
  EXPECT_FALSE(is_open_fd(raw));
  const int kept = d.release();
  EXPECT_FALSE(d.is_open());
  EXPECT_TRUE(is_open_fd(kept));
  ::close(kept);
}

// close() tells the failure and releases the descriptor all the same.
TEST(Fd, CloseTellsItsFailure) {
  const int raw = open_null();
  Fd fd(raw);
  EXPECT_EQ(fd.close(), 0);
  EXPECT_FALSE(fd.is_open());
  EXPECT_FALSE(is_open_fd(raw));
  EXPECT_EQ(Fd(raw).close(), EBADF);
  EXPECT_EQ(Fd().close(), 0);
}

}  // namespace
