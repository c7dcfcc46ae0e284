// Replacing files in a shared folder, with the real program run as
// commands by several users: a copy in place killed half way and finished
// by the right next run, a symbolic-linked master replaced beside its
// target under kills, access control lists and extended attributes kept,
// and a full disk that leaves no work file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sample/SampleData.h"
#include "support/Checks.h"
#include "support/Command.h"
#include "support/OtherUsers.h"
#include "support/ScratchDrive.h"

namespace {

using testkit::stat_of;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testkit::OtherUsers;

constexpr int kOffice = 60000;
constexpr int kAnn = 60001;
constexpr int kBob = 60002;
constexpr const char* kMaster = "TELDROP/MASTER.FIL";
constexpr const char* kLog = "QL2FAX/FAXSEND.LOG";
constexpr const char* kJournal = "TELDROP/.MASTER.FIL.teldrop-copy";
const std::vector<std::string> kHarvest = {"harvest", "--append", "--quiet"};

void own(const fs::path& p, int uid, int gid, mode_t mode) {
  ASSERT_EQ(::chown(p.c_str(), uid, gid), 0) << p;
  ASSERT_EQ(::chmod(p.c_str(), mode), 0) << p;
}

// Run to the end (30 s at most) and return the status; stderr into `err`.
int run(const testkit::ScratchDrive& d, const std::vector<std::string>& prefix,
        const OtherUsers& users, std::string* err = nullptr) {
  testkit::Command c(d.root(), kHarvest, prefix,
                     prefix.empty() ? fs::path(TELDROP_BINARY) : users.binary());
  EXPECT_TRUE(c.wait(std::chrono::seconds(30)));
  if (err != nullptr) *err = c.err();
  return c.status();
}

// A drive whose TELDROP/ is the office's group folder with `folder_mode`,
// holding Ann's group-writable master.
void lay_out(const testkit::ScratchDrive& d, mode_t folder_mode, const std::string& master,
             const std::string& log) {
  own(d.root(), 0, 0, 0755);
  own(d.path("QL2FAX"), 0, 0, 0755);
  d.write(kLog, log);
  own(d.path(kLog), 0, 0, 0644);
  own(d.path("TELDROP"), 0, kOffice, folder_mode);
  d.write(kMaster, master);
  own(d.path(kMaster), kAnn, kOffice, 0660);
}

struct SharedReplace : ::testing::Test {
  // Accounts, so Bob's rights through the office group are known.
  testkit::OfficeAccounts accounts{kOffice, "tdoffice", {{kAnn, "tdann"}, {kBob, "tdbob"}}};
  OtherUsers users;
  const std::vector<std::string> ann = OtherUsers::as(kAnn, kAnn, std::to_string(kOffice));
  const std::vector<std::string> bob = OtherUsers::as(kBob, kBob, std::to_string(kOffice));
};

// Bob's harvest into Ann's master copies in place (he cannot give the file
// back to Ann) and is killed during the copy. In a sticky folder Ann's next
// run may not remove Bob's journal: it stops, naming it and Bob, and
// changes nothing; Bob's next run finishes the copy, and Ann's runs again.
// In a plain group folder Ann's next run finishes it herself.
TEST_F(SharedReplace, KilledCopyInPlaceIsFinishedByTheRightNextRun) {
  ASSERT_EQ(::geteuid(), 0u) << "needs root to act as other users";
  const std::string master = sample::make_master_file(100000, 21);
  const std::string log = sample::make_send_log(2000, 22);
  std::string complete;
  {
    testkit::ScratchDrive d;
    lay_out(d, 02770, master, log);
    ASSERT_EQ(run(d, {}, users), 0);
    complete = d.read(kMaster);
  }
  ASSERT_NE(complete, master);
  std::mt19937 random(18);
  for (const mode_t folder_mode : {03770, 02770}) {
    SCOPED_TRACE(folder_mode == 03770 ? "sticky folder" : "plain group folder");
    testkit::ScratchDrive d;
    lay_out(d, folder_mode, master, log);
    const ino_t inode = stat_of(d.path(kMaster)).st_ino;
    // Killed once its journal stands, a few milliseconds into the copy
    // (again, should the copy have finished first).
    bool journal_left = false;
    for (int attempt = 0; attempt < 20 && !journal_left; ++attempt) {
      testkit::Command c(d.root(), kHarvest, bob, users.binary());
      const auto until = Clock::now() + std::chrono::seconds(30);
      while (c.running() && !d.exists(kJournal) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
      c.signal(SIGKILL);
      c.wait();
      journal_left = d.exists(kJournal);
    }
    ASSERT_TRUE(journal_left) << "no kill landed during the copy";
    const std::string torn = d.read(kMaster);

    std::string err;
    if (folder_mode == 03770) {
      // Ann may not remove Bob's journal in a sticky folder.
      EXPECT_EQ(run(d, ann, users, &err), 1);
      EXPECT_NE(err.find("could not finish an interrupted copy"), std::string::npos) << err;
      EXPECT_NE(err.find(".MASTER.FIL.teldrop-copy was left by user tdbob (60002)"),
                std::string::npos)
          << err;
      EXPECT_EQ(d.read(kMaster), torn);
      EXPECT_TRUE(d.exists(kJournal));
      EXPECT_EQ(run(d, bob, users, &err), 0) << err;
      EXPECT_EQ(d.read(kMaster), complete);
      EXPECT_EQ(stat_of(d.path(kMaster)).st_ino, inode) << "Bob's copies go in place";
    }
    EXPECT_EQ(run(d, ann, users, &err), 0) << err;
    EXPECT_EQ(d.read(kMaster), complete);
    EXPECT_FALSE(d.exists(kJournal));
    const struct stat st = stat_of(d.path(kMaster));
    EXPECT_EQ(st.st_uid, static_cast<uid_t>(kAnn));
    EXPECT_EQ(st.st_gid, static_cast<gid_t>(kOffice));
    EXPECT_EQ(st.st_mode & 07777, 0660u);
  }
}

// A master that is a symbolic link into another folder, harvested and
// killed at 20 random moments: the link stays, and every look at its
// target finds the old master or the whole new one, never a part (the
// target is replaced by a rename beside it, not copied into).
TEST_F(SharedReplace, LinkedMasterUnderKillsIsOldOrWholeNew) {
  const std::string master = sample::make_master_file(200000, 31);
  const std::string log = sample::make_send_log(2000, 32);
  testkit::ScratchDrive d;
  lay_out(d, 02770, "", log);
  fs::remove(d.path(kMaster));
  fs::create_directory(d.path("SHARED"));
  d.write("SHARED/MASTER.FIL", master);
  fs::create_symlink("../SHARED/MASTER.FIL", d.path(kMaster));

  const ino_t inode = stat_of(d.path("SHARED/MASTER.FIL")).st_ino;
  const auto start = Clock::now();
  ASSERT_EQ(run(d, {}, users), 0);
  const auto duration = Clock::now() - start;
  const std::string complete = d.read("SHARED/MASTER.FIL");
  ASSERT_NE(complete, master);
  EXPECT_NE(stat_of(d.path("SHARED/MASTER.FIL")).st_ino, inode) << "not renamed beside the target";
  d.write("SHARED/MASTER.FIL", master);

  std::atomic<bool> done{false};
  std::atomic<int> looks{0};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done) {
      const std::string now = testkit::read_host_file(d.path("SHARED/MASTER.FIL"));
      ++looks;
      if (now != master && now != complete) ++torn;
    }
  });
  std::mt19937 random(42);
  // Moments over the second half of a run, where the master is written.
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
  for (int kill = 0; kill < 20; ++kill) {
    testkit::Command c(d.root(), kHarvest);
    std::this_thread::sleep_for(std::chrono::microseconds(span / 2 + random() % (span / 2 + 1)));
    c.signal(SIGKILL);
    c.wait();
  }
  EXPECT_EQ(run(d, {}, users), 0);
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0) << "of " << looks << " looks at the target";
  EXPECT_TRUE(fs::is_symlink(d.path(kMaster)));
  EXPECT_EQ(d.read("SHARED/MASTER.FIL"), complete);
  EXPECT_FALSE(d.exists(kJournal)) << "a rename needs no journal";
}

// The output of a command, which must succeed.
std::string output_of(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return "";
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  EXPECT_EQ(::pclose(p), 0) << command;
  return out;
}

// An access control list with a named user and a mask, and a user
// attribute, survive a harvest by Ann and by root.
TEST_F(SharedReplace, AccessListAndAttributesSurviveAHarvest) {
  ASSERT_EQ(::geteuid(), 0u) << "needs root to act as other users";
  for (const auto* who : {&ann, static_cast<const std::vector<std::string>*>(nullptr)}) {
    SCOPED_TRACE(who != nullptr ? "Ann's harvest" : "root's harvest");
    testkit::ScratchDrive d;
    const std::string master = sample::make_master_file(50, 51);
    lay_out(d, 02770, master, sample::make_send_log(50, 52));
    const std::string path = d.path(kMaster).string();
    output_of("setfacl -m u:60003:r,m::rw '" + path + "'");
    output_of("setfattr -n user.office -v 'fax room' '" + path + "'");
    const std::string acl = output_of("getfacl -cn '" + path + "'");
    const std::string attrs = output_of("getfattr -d '" + path + "'");
    ASSERT_NE(acl.find("user:60003:r--"), std::string::npos) << acl;
    ASSERT_NE(acl.find("mask::rw-"), std::string::npos) << acl;

    EXPECT_EQ(run(d, who != nullptr ? *who : std::vector<std::string>{}, users), 0);
    EXPECT_NE(d.read(kMaster), master);
    EXPECT_EQ(output_of("getfacl -cn '" + path + "'"), acl);
    EXPECT_EQ(output_of("getfattr -d '" + path + "'"), attrs);
  }
}

// A harvest onto a small full disk (a tmpfs over TELDROP/ in a mount
// namespace of its own): DISK FULL!, and no work file is left to keep the
// disk full for the fax program's log.
TEST_F(SharedReplace, FullDiskLeavesNoWorkFile) {
  ASSERT_EQ(::geteuid(), 0u) << "needs root to mount a tmpfs";
  testkit::ScratchDrive d;
  d.write(kLog, sample::make_send_log(20000, 61));
  const std::string master = sample::make_master_file(100, 62);
  d.write("MASTER.FIL", master);
  const std::string script =
      "mount --make-rprivate / && mount -t tmpfs -o size=256k tmpfs \"$D/TELDROP\" &&"
      " cp \"$D/MASTER.FIL\" \"$D/TELDROP/\" && { \"$0\" \"$@\"; echo \"status $?\";"
      " ls -a \"$D/TELDROP\"; cmp \"$D/MASTER.FIL\" \"$D/TELDROP/MASTER.FIL\" && echo same; }";
  ::setenv("D", d.root().c_str(), 1);
  testkit::Command c(d.root(), kHarvest, {"unshare", "-m", "sh", "-c", script});
  ASSERT_TRUE(c.wait(std::chrono::seconds(30)));
  ::unsetenv("D");
  EXPECT_NE(c.out().find("status 1"), std::string::npos) << c.out() << c.err();
  EXPECT_NE(c.err().find("DISK FULL!"), std::string::npos) << c.err();
  EXPECT_EQ(c.out().find("WORK"), std::string::npos) << c.out();
  EXPECT_NE(c.out().find("same"), std::string::npos) << "MASTER.FIL changed";
}

}  // namespace
