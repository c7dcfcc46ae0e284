// Names in a shared folder, in the file layer: a colleague's rights judged
// by the permission bits and the groups the system knows; files made from
// others no more readable than they are; work files made afresh; the lock
// file and journals trusted only as what they must be; a write failure
// takes the run's work files with it.
#include "runtime/SharedName.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "formats/Paths.h"
#include "runtime/Files.h"
#include "runtime/Trust.h"
#include "runtime/WholeFile.h"
#include "support/ScratchDrive.h"

namespace {

using runtime::Failure;
using runtime::FileOp;
using runtime::Files;
using runtime::Mode;
using runtime::Right;
using runtime::Step;
namespace fs = std::filesystem;

constexpr Step kStep = Step::report_write;
constexpr const char* kMasterDos = "C:\\TELDROP\\MASTER.FIL";
constexpr const char* kMaster = "TELDROP/MASTER.FIL";
constexpr const char* kJournal = "TELDROP/.MASTER.FIL.teldrop-copy";
// Accounts every Debian system has: daemon (1, group daemon 1) and bin (2).
constexpr uid_t kDaemon = 1;
constexpr gid_t kDaemonGroup = 1;
constexpr uid_t kBin = 2;

struct stat stat_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st;
}

struct stat with_mode(uid_t uid, gid_t gid, mode_t mode) {
  struct stat st {};
  st.st_uid = uid;
  st.st_gid = gid;
  st.st_mode = S_IFREG | mode;
  return st;
}

// The failure `fn` throws (step 0 when none).
Failure failure_of(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Failure& f) {
    return f;
  }
  return Failure(runtime::Code::internal_error, static_cast<Step>(0));
}

// A user's rights: the owner and root always; a member of the file's group
// by the group bits (bin's file of group daemon, for daemon); others by the
// others' bits; an access control list leaves only the others' bits to
// anyone but the owner.
TEST(Trust, RightsFollowBitsOwnerAndKnownGroups) {
  struct Case {
    struct stat st;
    uid_t who;
    bool acl;
    Right right;
    bool may;
  };
  const Case cases[] = {
      {with_mode(kBin, kDaemonGroup, 0660), kDaemon, false, Right::write, true},
      {with_mode(kBin, kDaemonGroup, 0640), kDaemon, false, Right::write, false},
      {with_mode(kBin, kDaemonGroup, 0640), kDaemon, false, Right::read, true},
      {with_mode(kBin, kDaemonGroup, 0660), kDaemon, true, Right::write, false},
      {with_mode(kBin, 4321, 0606), kDaemon, true, Right::write, true},
      {with_mode(kBin, 4321, 0660), kDaemon, false, Right::read, false},
      {with_mode(kDaemon, 4321, 0400), kDaemon, false, Right::write, true},
      {with_mode(kBin, 4321, 0000), 0, false, Right::write, true},
      {with_mode(kBin, kDaemonGroup, 0660), 60999, false, Right::read, false},  // no account
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.who) + " on mode " + std::to_string(c.st.st_mode & 0777));
    EXPECT_EQ(runtime::user_may(c.who, c.st, c.acl, c.right), c.may);
  }
  // A sticky group folder: new names and one's own, not a colleague's.
  struct stat dir = with_mode(0, kDaemonGroup, 01770);
  dir.st_mode = S_IFDIR | 01770;
  const struct stat daemons = with_mode(kDaemon, kDaemonGroup, 0644);
  const struct stat bins = with_mode(kBin, kDaemonGroup, 0644);
  EXPECT_TRUE(runtime::user_may_change_in(kDaemon, dir, false, nullptr));
  EXPECT_TRUE(runtime::user_may_change_in(kDaemon, dir, false, &daemons));
  EXPECT_FALSE(runtime::user_may_change_in(kDaemon, dir, false, &bins));
  dir.st_mode = S_IFDIR | 0770;
  EXPECT_TRUE(runtime::user_may_change_in(kDaemon, dir, false, &bins));
  EXPECT_FALSE(runtime::user_may_change_in(kBin, dir, false, nullptr)) << "not in the group";
  EXPECT_EQ(runtime::user_label(kDaemon), "user daemon (1)");
  EXPECT_EQ(runtime::user_label(60999), "user 60999");
}

// A file made from others lets no one read it whom one of them keeps out:
// group bits only for the group they were given to.
TEST(Trust, PrivacyKeepsTheLeastReadable) {
  const mode_t mask = ::umask(022);
  runtime::Privacy open;
  EXPECT_EQ(open.mode_for(7), 0644u);
  runtime::Privacy p;
  p.limit_to(with_mode(0, 7, 0664), false);
  EXPECT_EQ(p.mode_for(7), 0644u);
  EXPECT_EQ(p.mode_for(8), 0604u);
  p.limit_to(with_mode(0, 7, 0640), false);
  EXPECT_EQ(p.mode_for(7), 0640u);
  p.limit_to(with_mode(0, 8, 0660), false);
  EXPECT_EQ(p.mode_for(7), 0600u);
  ::umask(mask);
}

struct SharedNameTest : ::testing::Test {
  testkit::ScratchDrive drive;
  Files files{runtime::DriveMap(drive.root()), formats::drive_safeguards()};
};

// A work file is made afresh: an earlier one is removed (its other name
// keeps the old bytes), a link under its name is refused naming its owner
// and left alone, and it is never more readable than the file it is made
// from.
TEST_F(SharedNameTest, WorkFilesAreMadeAfresh) {
  const mode_t mask = ::umask(022);
  drive.write("TELDROP/WORKC.FIL", "left by an earlier run");
  fs::create_hard_link(drive.path("TELDROP/WORKC.FIL"), drive.path("QL2FAX/OTHER.FIL"));
  drive.write("QL2FAX/FAXSEND.LOG", "private log");
  ASSERT_EQ(::chmod(drive.path("QL2FAX/FAXSEND.LOG").c_str(), 0600), 0);
  files.open_bytes_or_empty(1, "C:\\QL2FAX\\FAXSEND.LOG", kStep);
  files.open(2, "C:\\TELDROP\\WORKC.FIL", Mode::output, kStep);
  files.write(2, "new", kStep);
  files.close(2, kStep);
  EXPECT_EQ(drive.read("TELDROP/WORKC.FIL"), "new");
  EXPECT_EQ(drive.read("QL2FAX/OTHER.FIL"), "left by an earlier run");
  EXPECT_EQ(stat_of(drive.path("TELDROP/WORKC.FIL")).st_mode & 0777, 0600u);
  files.close_all();

  fs::create_symlink("../QL2FAX/FAXSEND.LOG", drive.path("TELDROP/WORKY.FIL"));
  ASSERT_EQ(::lchown(drive.path("TELDROP/WORKY.FIL").c_str(), kDaemon, kDaemonGroup), 0);
  const Failure f =
      failure_of([&] { files.open(2, "C:\\TELDROP\\WORKY.FIL", Mode::output, kStep); });
  EXPECT_EQ(f.code_number(), 75);
  EXPECT_EQ(f.detail(), drive.path("TELDROP/WORKY.FIL").string() +
                            " is a symbolic link of user daemon (1): not used");
  EXPECT_EQ(drive.read("QL2FAX/FAXSEND.LOG"), "private log");
  ::umask(mask);
}

// A work file swapped for another during the run (a colleague's, in a
// folder without the sticky bit) is not read back; only its maker writes
// it.
TEST_F(SharedNameTest, WorkFileIsReadBackOnlyAsMade) {
  files.open(1, "C:\\TELDROP\\WORKC.FIL", Mode::output, kStep);
  files.write(1, "records", kStep);
  files.close(1, kStep);
  EXPECT_EQ(stat_of(drive.path("TELDROP/WORKC.FIL")).st_mode & 0022, 0u);
  fs::remove(drive.path("TELDROP/WORKC.FIL"));
  drive.write("TELDROP/WORKC.FIL", "a colleague's records");
  ASSERT_EQ(::chown(drive.path("TELDROP/WORKC.FIL").c_str(), kDaemon, kDaemonGroup), 0);
  const Failure f =
      failure_of([&] { files.open_bytes_or_empty(1, "C:\\TELDROP\\WORKC.FIL", kStep); });
  EXPECT_EQ(f.code_number(), 75);
  EXPECT_NE(f.detail().find("was put there by user daemon (1) during the run"), std::string::npos)
      << f.detail();
  EXPECT_FALSE(files.is_open(1));
}

// A lock file that cannot serve is refused at once, naming it and its
// owner: never a run without the lock, never a wait on a pipe.
TEST_F(SharedNameTest, LockFileMustBeARegularFileWithOneLink) {
  const fs::path lock = drive.path("TELDROP") / runtime::DriveLock::kFileName;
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
    const Failure f = failure_of([&] { files.open(1, kMasterDos, Mode::output, kStep); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(f.step(), Step::drive_lock);
    EXPECT_NE(f.detail().find(lock.string() + " is a "), std::string::npos) << f.detail();
    EXPECT_NE(f.detail().find("of user daemon (1), not a lock file"), std::string::npos);
    EXPECT_FALSE(files.holds_drive());
    EXPECT_FALSE(files.is_open(1));
  }
}

// A journal is used only as a regular file with one link whose owner could
// have written the file; any other is left alone and refused, naming it.
TEST_F(SharedNameTest, JournalsAreTrustedOnlyWithinTheirOwnersRights) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    bool finished;
    const char* words;  // in the refusal's detail
  };
  const fs::path journal = drive.path(kJournal);
  auto journal_of = [&](uid_t uid) {
    drive.write(kJournal, "journal content");
    ASSERT_EQ(::chown(journal.c_str(), uid, kDaemonGroup), 0);
  };
  const Case cases[] = {
      {"a link", [&] { fs::create_symlink("../QL2FAX/SECRET.FIL", journal); }, false,
       ".MASTER.FIL.teldrop-copy is a symbolic link of user root (0): left alone"},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(journal.c_str(), 0666), 0); }, false, "is a pipe"},
      {"two names",
       [&] {
         journal_of(0);
         fs::create_hard_link(journal, drive.path("QL2FAX/COPY.FIL"));
       },
       false, "is a file with other names"},
      {"a colleague who may not write the master",
       [&] {
         journal_of(kDaemon);
         ASSERT_EQ(::chmod(drive.path(kMaster).c_str(), 0644), 0);
       },
       false, "was left by user daemon (1), who may not write"},
      {"a colleague of the master's group",
       [&] {
         journal_of(kDaemon);
         ASSERT_EQ(::chown(drive.path(kMaster).c_str(), 0, kDaemonGroup), 0);
         ASSERT_EQ(::chmod(drive.path(kMaster).c_str(), 0664), 0);
       },
       true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(journal);
    fs::remove(drive.path("QL2FAX/COPY.FIL"));
    drive.write("QL2FAX/SECRET.FIL", "secret");
    drive.write(kMaster, "master");
    c.plant();
    const Failure f = failure_of([&] { files.open(1, kMasterDos, Mode::input, kStep); });
    if (c.finished) {
      EXPECT_EQ(static_cast<int>(f.step()), 0);
      EXPECT_EQ(drive.read(kMaster), "journal content");
      EXPECT_FALSE(fs::exists(fs::symlink_status(journal)));
    } else {
      EXPECT_EQ(f.step(), Step::drive_recover);
      EXPECT_NE(f.detail().find(c.words), std::string::npos) << f.detail();
      EXPECT_EQ(drive.read(kMaster), "master");
      EXPECT_TRUE(fs::exists(fs::symlink_status(journal)));
      EXPECT_EQ(drive.read("QL2FAX/SECRET.FIL"), "secret");
      EXPECT_FALSE(files.holds_drive());
    }
    files.close_all();
  }
}

// A copy in place that fails before the file is touched takes its journal
// back, and the failure is the file's own; the file and its other name
// keep the old bytes.
TEST_F(SharedNameTest, CopyThatCannotStartLeavesNoJournal) {
  drive.write(kMaster, "old");
  fs::create_hard_link(drive.path(kMaster), drive.path("QL2FAX/MASTER.LNK"));
  files.set_fault_injector([](FileOp op, const fs::path& p) {
    return op == FileOp::write && p.filename() == "MASTER.FIL" ? ENOSPC : 0;
  });
  files.open(2, kMasterDos, Mode::output, kStep);
  files.write(2, "new", kStep);
  const Failure f = failure_of([&] { files.close(2, kStep); });
  EXPECT_EQ(f.step(), kStep);
  EXPECT_EQ(f.code_number(), 61);
  EXPECT_EQ(drive.read(kMaster), "old");
  EXPECT_EQ(drive.read("QL2FAX/MASTER.LNK"), "old");
  EXPECT_FALSE(drive.exists(kJournal));
}

// After a failed write the run's work files go at close_all (they would
// only keep a disk full); after a failed read (a format error) they stay,
// as does a work file another run made.
TEST_F(SharedNameTest, FailedWriteTakesTheRunsWorkFiles) {
  drive.write("TELDROP/WORKZ.FIL", "another run's");
  files.open(1, "C:\\TELDROP\\WORKC.FIL", Mode::output, kStep);
  files.close(1, kStep);
  files.set_fault_injector([](FileOp op, const fs::path&) { return op == FileOp::read ? EIO : 0; });
  EXPECT_EQ(failure_of([&] {
              files.open(1, "C:\\TELDROP\\WORKC.FIL", Mode::input, kStep);
            }).code_number(),
            72);
  files.close_all();
  EXPECT_TRUE(drive.exists("TELDROP/WORKC.FIL"));

  files.set_fault_injector(
      [](FileOp op, const fs::path&) { return op == FileOp::write ? EIO : 0; });
  files.open(1, "C:\\TELDROP\\WORKC.FIL", Mode::output, kStep);
  files.close(1, kStep);
  files.open(2, "C:\\TELDROP\\WORKY.FIL", Mode::output, kStep);
  files.write(2, "x", kStep);
  EXPECT_EQ(failure_of([&] { files.close(2, kStep); }).code_number(), 72);
  files.close_all();
  EXPECT_FALSE(drive.exists("TELDROP/WORKC.FIL"));
  EXPECT_FALSE(drive.exists("TELDROP/WORKY.FIL"));
  EXPECT_EQ(drive.read("TELDROP/WORKZ.FIL"), "another run's");
}

}  // namespace
