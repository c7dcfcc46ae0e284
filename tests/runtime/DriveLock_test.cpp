// The holder's description in the drive lock file: written while the lock
// is held, emptied when it goes, read back as text only.
#include "runtime/DriveLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "support/ScratchDrive.h"

namespace {

using runtime::DriveLock;
using runtime::LockHolder;

// What a reader makes of a lock file's text: the fields of a description,
// control characters visible and each field cut short, whatever else the
// text holds; a text that is no description names no holder.
TEST(DriveLock, DescriptionIsReadAsTextOnly) {
  const std::string head = "teldrop drive lock holder\n";
  const struct {
    const char* name;
    std::string text;
    LockHolder want;
  } cases[] = {
      {"as written",
       DriveLock::description_text({"ann", "42", "harvest", true, "12-01-2026 19:30:05"}),
       {"ann", "42", "harvest", true, "12-01-2026 19:30:05"}},
      {"escape sequences and a newline",
       head + "user \x1b]0;owned\x07\x1b[2J\nprocess 4\r2\ntool re\x9bport\n",
       {"\\e]0;owned\\a\\e[2J", "4\\r2", "re\\x9Bport", false, ""}},
      {"a field too long",
       head + "user " + std::string(500, 'x'),
       {std::string(37, 'x') + "...", "", "", false, ""}},
      {"unknown lines and a state that is not one",
       head + "colour red\nstate answering please\ntool report\n",
       {"", "", "report", false, ""}},
      {"no description", "user mallory\nprocess 1\n", {}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LockHolder got = DriveLock::read_description(c.text);
    EXPECT_EQ(got.user, c.want.user);
    EXPECT_EQ(got.process, c.want.process);
    EXPECT_EQ(got.tool, c.want.tool);
    EXPECT_EQ(got.answering, c.want.answering);
    EXPECT_EQ(got.since, c.want.since);
  }
}

// The holder describes itself in a lock file of its own, and empties it when
// the lock goes; a lock file with other links (a colleague's hard link to a
// file of yours) is locked but never written.
TEST(DriveLock, DescriptionOnlyInALockFileOfItsOwn) {
  testkit::ScratchDrive d;
  const std::filesystem::path folder = d.path("TELDROP");
  {
    DriveLock lock;
    ASSERT_TRUE(lock.acquire(folder, {}));
    lock.describe("report", false);
    const LockHolder me = DriveLock::read_description(d.read("TELDROP/.teldrop.lock"));
    EXPECT_EQ(me.process, std::to_string(::getpid()));
    EXPECT_EQ(me.tool, "report");
    EXPECT_FALSE(me.user.empty());
  }
  EXPECT_EQ(d.read("TELDROP/.teldrop.lock"), "");

  d.write("TELDROP/MASTER.FIL", "476-0100,a\r\n");
  std::filesystem::remove(folder / DriveLock::kFileName);
  std::filesystem::create_hard_link(folder / "MASTER.FIL", folder / DriveLock::kFileName);
  {
    DriveLock lock;
    EXPECT_THROW(lock.acquire(folder, {}), runtime::Failure) << "a lock file with two names";
    lock.describe("report", false);
  }
  EXPECT_EQ(d.read("TELDROP/MASTER.FIL"), "476-0100,a\r\n");
}

}  // namespace
