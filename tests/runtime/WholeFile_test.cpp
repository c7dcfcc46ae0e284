// Whole files and the drive lock in the file layer: a whole file is
// replaced only by a successful close, keeps its identity (link, hard
// links, owner, group, mode), is never left half replaced, and one Files
// at a time holds a drive; a pipe or device in place of an input is refused
// without blocking.
#include "runtime/WholeFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "formats/Paths.h"
#include "runtime/Files.h"
#include "support/ScratchDrive.h"

namespace {

using runtime::Code;
using runtime::Failure;
using runtime::FileOp;
using runtime::Files;
using runtime::Mode;
using runtime::Step;
namespace fs = std::filesystem;

constexpr Step kStep = Step::report_write;
constexpr const char* kMasterDos = "C:\\TELDROP\\MASTER.FIL";
constexpr const char* kMaster = "TELDROP/MASTER.FIL";

struct WholeFileTest : ::testing::Test {
  testkit::ScratchDrive drive;
  Files files{runtime::DriveMap(drive.root()), formats::drive_safeguards()};

  void replace_master(const std::string& bytes) {
    files.open(2, kMasterDos, Mode::output, kStep);
    files.write(2, bytes, kStep);
    files.close(2, kStep);
  }
  // Names in TELDROP/ other than the lock file.
  std::string entries() const {
    std::string names;
    for (const auto& e : fs::directory_iterator(drive.path("TELDROP"))) {
      const std::string name = e.path().filename().string();
      if (name != runtime::DriveLock::kFileName) names += name + " ";
    }
    return names;
  }
};

struct stat stat_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st;
}

// Until the close the old content stands under the name; the close puts
// the new content in place, and nothing else is left in the folder.
TEST_F(WholeFileTest, NewContentStandsOnlyAfterTheClose) {
  drive.write(kMaster, "old");
  files.open(2, kMasterDos, Mode::output, kStep);
  files.write(2, std::string(200000, 'n'), kStep);
  EXPECT_EQ(drive.read(kMaster), "old");
  files.close(2, kStep);
  EXPECT_EQ(drive.read(kMaster), std::string(200000, 'n'));
  EXPECT_EQ(entries(), "MASTER.FIL ");
}

// A whole file that is not closed (a failure, a refused typed list, the
// program's end) leaves the old file, or no file, as it was.
TEST_F(WholeFileTest, CloseAllKeepsTheOldFileOrNone) {
  drive.write(kMaster, "old");
  files.open(2, kMasterDos, Mode::output, kStep);
  files.write(2, "new", kStep);
  files.open(3, "C:\\TELDROP\\FAXPHONE.LST", Mode::output, kStep);
  files.write(3, "list", kStep);
  files.close_all();
  EXPECT_EQ(drive.read(kMaster), "old");
  EXPECT_FALSE(drive.exists("TELDROP/FAXPHONE.LST"));
  EXPECT_EQ(entries(), "MASTER.FIL ");
}

// Other files keep the plain behaviour: output empties them at the open.
TEST_F(WholeFileTest, WorkFilesAreWrittenInPlace) {
  drive.write("TELDROP/WORKC.FIL", "old");
  files.open(1, "C:\\TELDROP\\WORKC.FIL", Mode::output, kStep);
  EXPECT_EQ(drive.read("TELDROP/WORKC.FIL"), "");
  files.close_all();
}

// A failing write, sync or rename of the new content fails the close by
// its kind and leaves the old file.
TEST_F(WholeFileTest, FailuresKeepTheOldFile) {
  struct Case {
    FileOp op;
    int err;
    Code code;
  };
  const Case cases[] = {{FileOp::write, ENOSPC, Code::disk_full},
                        {FileOp::sync, EIO, Code::disk_media_error},
                        {FileOp::close, EIO, Code::disk_media_error},
                        {FileOp::rename, EACCES, Code::path_file_access_error}};
  for (const Case& c : cases) {
    drive.write(kMaster, "old");
    files.set_fault_injector([&](FileOp op, const fs::path& p) {
      return op == c.op && p.filename() == "MASTER.FIL" ? c.err : 0;
    });
    int code = 0;
    try {
      replace_master("new");
    } catch (const Failure& f) {
      code = f.code_number();
    }
    files.close_all();
    EXPECT_EQ(code, static_cast<int>(c.code)) << static_cast<int>(c.op);
    EXPECT_EQ(drive.read(kMaster), "old");
    EXPECT_EQ(entries(), "MASTER.FIL ");
  }
}

// A symbolic link stays a link and its target gets the new content; a file
// with another hard link is replaced in place, so the other name sees it.
TEST_F(WholeFileTest, LinksKeepTheirIdentity) {
  fs::create_directory(drive.path("SHARED"));
  drive.write("SHARED/MASTER.FIL", "old");
  fs::create_symlink("../SHARED/MASTER.FIL", drive.path(kMaster));
  replace_master("new by link");
  EXPECT_TRUE(fs::is_symlink(drive.path(kMaster)));
  EXPECT_EQ(drive.read("SHARED/MASTER.FIL"), "new by link");

  fs::remove(drive.path(kMaster));
  drive.write(kMaster, "old");
  fs::create_hard_link(drive.path(kMaster), drive.path("SHARED/COPY.FIL"));
  const ino_t inode = stat_of(drive.path(kMaster)).st_ino;
  replace_master("new by hard link");
  EXPECT_EQ(drive.read("SHARED/COPY.FIL"), "new by hard link");
  EXPECT_EQ(stat_of(drive.path(kMaster)).st_ino, inode);
  EXPECT_EQ(entries(), "MASTER.FIL ");
}

// Mode, owner and group of the old file come to the new content.
TEST_F(WholeFileTest, ModeOwnerAndGroupAreKept) {
  drive.write(kMaster, "old");
  ASSERT_EQ(::chmod(drive.path(kMaster).c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(drive.path(kMaster).c_str(), 4321, 1234), 0);
  }
  replace_master("new");
  const struct stat st = stat_of(drive.path(kMaster));
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 1234u);
  }
}

// A copy in place that a kill interrupted (its journal left beside the
// name, the file torn) is finished by the next holder of the drive before
// anything reads the file; unfinished new content is removed.
TEST_F(WholeFileTest, RecoveryFinishesAnInterruptedCopy) {
  drive.write(kMaster, "torn");
  drive.write("TELDROP/.MASTER.FIL.teldrop-copy", "complete new content");
  drive.write("TELDROP/.FAXPHONE.LST.teldrop-new", "never committed");
  files.open(1, kMasterDos, Mode::input, kStep);
  EXPECT_EQ(files.read_line(1, kStep), "complete new content");
  files.close_all();
  EXPECT_EQ(drive.read(kMaster), "complete new content");
  EXPECT_EQ(entries(), "MASTER.FIL ");
}

// A pipe, a device or a directory in place of an input is refused at the
// open (code 75), at once: nothing ever writes to the pipe.
TEST_F(WholeFileTest, InputsMustBeRegularFiles) {
  ASSERT_EQ(::mkfifo(drive.path("TELDROP/TYPED.LST").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", drive.path("QL2FAX/FAXSEND.LOG"));
  const auto start = std::chrono::steady_clock::now();
  for (auto [name, byte_mode] :
       {std::pair{"C:\\TELDROP\\TYPED.LST", false}, std::pair{"C:\\QL2FAX\\FAXSEND.LOG", true},
        std::pair{"C:\\TELDROP", false}}) {
    int code = 0;
    try {
      if (byte_mode)
        files.open_bytes_or_empty(1, name, kStep);
      else
        files.open(1, name, Mode::input, kStep);
    } catch (const Failure& f) {
      code = f.code_number();
    }
    EXPECT_EQ(code, static_cast<int>(Code::path_file_access_error)) << name;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// One Files at a time holds a drive: a second waits, told about it and
// about the holder as the lock file describes it (its tool, and its wait
// for an answer once it waits for a key with a file open), until the first
// has closed its files and let the drive go, emptying the description.
TEST_F(WholeFileTest, SecondHolderWaitsForTheDrive) {
  files.set_activity("harvest");
  files.open(1, "C:\\TELDROP\\WORKC.FIL", Mode::output, kStep);
  EXPECT_TRUE(files.holds_drive());
  EXPECT_FALSE(runtime::DriveLock::is_free(files.lock_folder()));

  Files other{runtime::DriveMap(drive.root()), formats::drive_safeguards()};
  int waits = 0;
  bool told_free = false;
  other.set_lock_waiter(
      [&](const fs::path& folder, bool waiting, const runtime::LockHolder& holder) {
        EXPECT_EQ(folder, drive.path("TELDROP"));
        if (!waiting) {
          told_free = true;
          EXPECT_FALSE(holder.known());
          return;
        }
        ++waits;
        EXPECT_EQ(holder.process, std::to_string(::getpid()));
        EXPECT_FALSE(holder.user.empty());
        EXPECT_EQ(holder.tool, "harvest");
        EXPECT_EQ(holder.answering, waits == 3);
        EXPECT_EQ(holder.since.size(), 19u) << holder.since;
        if (waits == 2) files.waiting_for_key(true);
        if (waits == 3) {
          files.close(1, kStep);
          files.waiting_for_key(true);
          EXPECT_FALSE(files.holds_drive());
          EXPECT_EQ(drive.read("TELDROP/.teldrop.lock"), "");
        }
      });
  other.open(1, "C:\\TELDROP\\WORKY.FIL", Mode::output, kStep);
  EXPECT_EQ(waits, 3);
  EXPECT_TRUE(told_free);
  EXPECT_TRUE(other.holds_drive());
  other.release_if_idle();
  EXPECT_TRUE(other.holds_drive()) << "a file is still open";
  other.close(1, kStep);
  other.release_if_idle();
  EXPECT_FALSE(other.holds_drive());
}

// Giving up the wait (Ctrl-C on the notice) fails the open and leaves the
// drive to its holder.
TEST_F(WholeFileTest, WaitForTheDriveCanBeGivenUp) {
  files.open(1, "C:\\TELDROP\\WORKC.FIL", Mode::output, kStep);
  Files other{runtime::DriveMap(drive.root()), formats::drive_safeguards()};
  other.set_lock_waiter(
      [](const fs::path&, bool, const runtime::LockHolder&) { throw runtime::ProgramEnd{130}; });
  EXPECT_THROW(other.open(1, kMasterDos, Mode::output, kStep), runtime::ProgramEnd);
  EXPECT_FALSE(other.is_open(1));
  EXPECT_FALSE(other.holds_drive());
  EXPECT_TRUE(files.holds_drive());
}

// The lock goes with its process: a holder killed outright leaves no stale
// lock behind.
TEST_F(WholeFileTest, LockDiesWithItsProcess) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Files held{runtime::DriveMap(drive.root()), formats::drive_safeguards()};
    held.open(1, "C:\\TELDROP\\WORKC.FIL", Mode::output, kStep);
    ::pause();
    _exit(0);
  }
  const fs::path folder = drive.path("TELDROP");
  for (int i = 0; i < 200 && runtime::DriveLock::is_free(folder); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(runtime::DriveLock::is_free(folder));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(runtime::DriveLock::is_free(folder));
}

}  // namespace
