// The drive lock: only a regular file with one link serves as the lock
// file; the lock goes with its process; the holder's description in the
// lock file is written while the lock is held, emptied when it goes, read
// back as text only.
#include "runtime/DriveLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include "runtime/Failure.h"
#include "support/Checks.h"
#include "support/ScratchDrive.h"

namespace {

using testkit::failure_of;
using testkit::kDaemon;
using testkit::kDaemonGroup;

using runtime::DriveLock;
using runtime::Failure;
using runtime::LockHolder;
namespace fs = std::filesystem;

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
    lock.acquire(folder, {});
    ASSERT_TRUE(lock.held());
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

// A lock file that cannot serve is refused at once, naming it and its
// owner: never a run without the lock, never a wait on a pipe.
TEST(DriveLock, LockFileMustBeARegularFileWithOneLink) {
  testkit::ScratchDrive drive;
  const fs::path folder = drive.path("TELDROP");
  const fs::path lock = folder / DriveLock::kFileName;
  const std::function<void()> plant[] = {
      [&] { fs::create_symlink("/dev/null", lock); },
      [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0666), 0); },
      [&] { fs::create_directory(lock); },
      [&] {
        drive.write("QL2FAX/ANY.FIL", "");
        fs::create_hard_link(drive.path("QL2FAX/ANY.FIL"), lock);
      },
  };
  for (const auto& planted : plant) {
    fs::remove(lock);
    planted();
    ::lchown(lock.c_str(), kDaemon, kDaemonGroup);
    const auto start = std::chrono::steady_clock::now();
    DriveLock taken;
    const Failure f = failure_of([&] { taken.acquire(folder, {}); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(f.step(), runtime::Step::drive_lock);
    EXPECT_NE(f.detail().find(lock.string() + " is a "), std::string::npos) << f.detail();
    EXPECT_NE(f.detail().find("of user daemon (1), not a lock file"), std::string::npos);
    EXPECT_FALSE(taken.held());
  }
}

// The lock goes with its process: a holder killed outright leaves no stale
// lock behind.
TEST(DriveLock, LockDiesWithItsProcess) {
  testkit::ScratchDrive drive;
  const fs::path folder = drive.path("TELDROP");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DriveLock held;
    held.acquire(folder, {});
    ::pause();
    _exit(0);
  }
  for (int i = 0; i < 200 && !testkit::drive_locked(folder); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(testkit::drive_locked(folder));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(testkit::drive_locked(folder));
}

}  // namespace
