// One drive, several people and scheduled jobs: the real program in
// pseudo-terminals, several at once, as other users (setpriv), with a pipe
// in place of an input, and short of memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "runtime/DriveLock.h"
#include "sample/SampleData.h"
#include "support/Checks.h"
#include "support/Harness.h"
#include "support/OtherUsers.h"
#include "support/PtyProgram.h"

namespace {

using testkit::stat_of;

namespace fs = std::filesystem;
using testkit::PtyProgram;
using Clock = std::chrono::steady_clock;

constexpr const char* kMaster = "TELDROP/MASTER.FIL";
constexpr const char* kLog = "QL2FAX/FAXSEND.LOG";
constexpr const char* kHarvestKeys = "2NY";  // add to the old master; Y at the end

Clock::time_point in(std::chrono::milliseconds ms) {
  return Clock::now() + ms;
}
constexpr auto kLong = std::chrono::seconds(30);

// Runs every program until all have exited or the time is up, reading each
// one's output in turn so none blocks on its terminal.
bool run_all(const std::vector<PtyProgram*>& programs, Clock::time_point until) {
  for (;;) {
    bool all = true;
    for (PtyProgram* p : programs) {
      p->run_until(Clock::now() + std::chrono::milliseconds(2));
      all = all && p->exited();
    }
    if (all) return true;
    if (Clock::now() >= until) return false;
  }
}

// Files in TELDROP/ that a finished run must not leave: work files and
// unfinished new content.
std::string leftovers(const testkit::ScratchDrive& d) {
  std::string found;
  for (const auto& e : fs::directory_iterator(d.path("TELDROP"))) {
    const std::string name = e.path().filename().string();
    if (name.rfind("WORK", 0) == 0 || name.find(".teldrop-") != std::string::npos)
      found += name + " ";
  }
  return found;
}

struct SharedDrive : ::testing::Test {
  const std::string log = sample::make_send_log(3000, 31);
  const std::string master = sample::make_master_file(2000, 32);

  void lay_out(const testkit::ScratchDrive& d) const {
    d.write(kLog, log);
    d.write(kMaster, master);
  }
  // The master one harvest of the log into the old master leaves.
  std::string harvested() const {
    testkit::ScratchDrive d;
    lay_out(d);
    PtyProgram p(d.root());
    p.type(kHarvestKeys);
    EXPECT_TRUE(p.wait_exit(in(kLong)));
    EXPECT_EQ(p.shell_status(), 0);
    return d.read(kMaster);
  }
};

// Two harvests into one drive at once, the second started at many offsets
// into the first: the second waits for the first, both end normally, and
// MASTER.FIL is the old file or the whole sorted new one at every moment.
TEST_F(SharedDrive, TwoHarvestsAtOnceTakeTurns) {
  const std::string complete = harvested();
  ASSERT_NE(complete, master);
  for (const int offset_ms : {0, 1, 3, 8, 15, 30, 60, 120}) {
    SCOPED_TRACE("second started after " + std::to_string(offset_ms) + " ms");
    testkit::ScratchDrive d;
    lay_out(d);
    std::atomic<bool> done{false};
    std::atomic<int> samples{0}, torn{0};
    std::thread reader([&] {
      while (!done) {
        const std::string now = testkit::read_host_file(d.path(kMaster));
        ++samples;
        if (now != master && now != complete) ++torn;
      }
    });
    PtyProgram first(d.root());
    first.type(kHarvestKeys);
    first.run_until(in(std::chrono::milliseconds(offset_ms)));
    PtyProgram second(d.root());
    second.type(kHarvestKeys);
    const bool ended = run_all({&first, &second}, in(kLong));
    done = true;
    reader.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(first.shell_status(), 0);
    EXPECT_EQ(second.shell_status(), 0);
    EXPECT_EQ(torn, 0) << "of " << samples << " looks at MASTER.FIL";
    EXPECT_EQ(d.read(kMaster), complete);
    EXPECT_EQ(d.read(kLog), log);
    EXPECT_EQ(leftovers(d), "");
  }
}

// A second instance that finds the drive busy says so, naming the folder,
// and goes on once the drive is free.
TEST_F(SharedDrive, SecondInstanceShowsTheNoticeAndGoesOn) {
  testkit::ScratchDrive d;
  lay_out(d);
  const int lock = ::open((d.path("TELDROP") / runtime::DriveLock::kFileName).c_str(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0664);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  PtyProgram p(d.root());
  p.type(kHarvestKeys);
  EXPECT_TRUE(p.wait_text("another teldrop is working in", in(std::chrono::seconds(10))));
  p.run_until(in(std::chrono::milliseconds(300)));
  EXPECT_FALSE(p.exited());
  EXPECT_EQ(d.read(kMaster), master);
  ::close(lock);
  EXPECT_TRUE(p.wait_exit(in(kLong)));
  EXPECT_EQ(p.shell_status(), 0);
  EXPECT_NE(d.read(kMaster), master);
}

using testkit::OtherUsers;

constexpr int kAnn = 60001, kBob = 60002, kOffice = 60000;

// The drive readable by everyone, TELDROP/ a shared folder of `group` with
// `folder_mode`, and MASTER.FIL owned by `owner` and `group` with `mode`.
void share(const testkit::ScratchDrive& d, int group, mode_t folder_mode, int owner, mode_t mode) {
  ASSERT_EQ(::chmod(d.root().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(d.path("QL2FAX").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(d.path(kLog).c_str(), 0644), 0);
  ASSERT_EQ(::chown(d.path("TELDROP").c_str(), 0, group), 0);
  ASSERT_EQ(::chmod(d.path("TELDROP").c_str(), folder_mode), 0);
  ASSERT_EQ(::chown(d.path(kMaster).c_str(), owner, group), 0);
  ASSERT_EQ(::chmod(d.path(kMaster).c_str(), mode), 0);
}

// Run the harvest as a user; its exit status.
int harvest_as(const testkit::ScratchDrive& d, const OtherUsers& users,
               const std::vector<std::string>& who) {
  PtyProgram p(d.root(), who, users.binary());
  p.type(kHarvestKeys);
  EXPECT_TRUE(p.wait_exit(in(kLong)));
  return p.shell_status();
}

// A group folder of the office (setgid, group-writable): Bob harvests into
// Ann's master, which stays Ann's with its group and mode, so Ann can
// harvest again after him.
TEST_F(SharedDrive, GroupFolderMasterStaysEveryonesToUpdate) {
  ASSERT_EQ(::geteuid(), 0u) << "needs root to act as other users";
  const std::string complete = harvested();
  OtherUsers users;
  testkit::ScratchDrive d;
  lay_out(d);
  share(d, kOffice, 02775, kAnn, 0664);

  EXPECT_EQ(harvest_as(d, users, OtherUsers::as(kBob, kBob, std::to_string(kOffice))), 0);
  EXPECT_EQ(d.read(kMaster), complete);
  const struct stat st = stat_of(d.path(kMaster));
  EXPECT_EQ(st.st_uid, static_cast<uid_t>(kAnn));
  EXPECT_EQ(st.st_gid, static_cast<gid_t>(kOffice));
  EXPECT_EQ(st.st_mode & 07777, 0664u);

  EXPECT_EQ(harvest_as(d, users, OtherUsers::as(kAnn, kAnn, std::to_string(kOffice))), 0);
  EXPECT_EQ(d.read(kMaster), complete);
  EXPECT_EQ(leftovers(d), "");
}

// A sticky shared folder (like /tmp): Bob may not replace Ann's master by
// a rename, so its new content goes in through the file; it stays Ann's.
TEST_F(SharedDrive, StickyFolderMasterIsUpdatedInPlace) {
  ASSERT_EQ(::geteuid(), 0u) << "needs root to act as other users";
  const std::string complete = harvested();
  OtherUsers users;
  testkit::ScratchDrive d;
  lay_out(d);
  share(d, kAnn, 01777, kAnn, 0666);
  const ino_t inode = stat_of(d.path(kMaster)).st_ino;

  EXPECT_EQ(harvest_as(d, users, OtherUsers::as(kBob, kBob, "")), 0);
  EXPECT_EQ(d.read(kMaster), complete);
  const struct stat st = stat_of(d.path(kMaster));
  EXPECT_EQ(st.st_uid, static_cast<uid_t>(kAnn));
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(leftovers(d), "");
}

// A pipe in place of the send log, the typed list or the master file is
// refused at once with the open's own message; the program goes on.
TEST_F(SharedDrive, PipeInPlaceOfAnInputIsRefusedAtOnce) {
  struct Case {
    const char* pipe;
    const char* keys;
    const char* message_part;  // without blanks, which the terminal may skip
  };
  const Case cases[] = {
      {kLog, "2", "C:\\QL2FAX\\FAXSEND.LOG"},
      {"TELDROP/TYPED.LST", "4Y", "C:\\TELDROP\\TYPED.LST"},
      {kMaster, "3", "C:\\TELDROP\\MASTER.FIL"},
      {kMaster, "5", "C:\\TELDROP\\MASTER.FIL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pipe) + " with keys " + c.keys);
    testkit::ScratchDrive d;
    ASSERT_EQ(::mkfifo(d.path(c.pipe).c_str(), 0644), 0);
    PtyProgram p(d.root());
    p.type(c.keys);
    EXPECT_TRUE(p.wait_text(c.message_part, in(std::chrono::seconds(5))));
    p.type("Y6");
    EXPECT_TRUE(p.wait_exit(in(std::chrono::seconds(5))));
    EXPECT_EQ(p.shell_status(), 0);
  }
}

// Out of memory in the harvest's sort is failure 7: the red "OUT OF
// MEMORY" screen, then the end; the master is unchanged.
TEST_F(SharedDrive, OutOfMemoryShowsItsScreen) {
  testkit::ScratchDrive d;
  const std::string master = sample::make_master_file(500000, 41);
  ASSERT_GT(master.size(), 40'000'000u);
  d.write(kMaster, master);
  d.write(kLog, sample::make_send_log(20, 42));
  PtyProgram p(d.root(), {"prlimit", "--as=80000000"});
  p.type("2N");
  EXPECT_TRUE(p.wait_text("OUT OF MEMORY", in(kLong)));
  EXPECT_TRUE(p.wait_exit(in(kLong)));
  EXPECT_EQ(p.shell_status(), 1);
  EXPECT_EQ(p.output().find("internal error"), std::string::npos);
  EXPECT_EQ(d.read(kMaster), master);
}

}  // namespace
