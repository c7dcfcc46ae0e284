// Whole files in the file layer: a whole file is replaced only by a
// successful close, keeps its identity (link, hard links, owner, group,
// mode) and is never left half replaced; a pipe or device in place of an
// input is refused without blocking.
#include "runtime/WholeFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>

#include "formats/Paths.h"
#include "runtime/Files.h"
#include "support/Checks.h"
#include "support/ScratchDrive.h"

namespace {

using testkit::failure_of;
using testkit::kDaemon;
using testkit::kDaemonGroup;
using testkit::stat_of;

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
constexpr const char* kJournal = "TELDROP/.MASTER.FIL.teldrop-copy";

// A scratch drive and the file layer on it, with the program's safeguards.
struct WholeFileTest : ::testing::Test, testkit::DriveFiles {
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

// A journal is used only as a regular file with one link whose owner could
// have written the file; any other is left alone and refused, naming it.
TEST_F(WholeFileTest, JournalsAreTrustedOnlyWithinTheirOwnersRights) {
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
      EXPECT_FALSE(testkit::drive_locked(drive.path("TELDROP")));
    }
    files.close_all();
  }
}

// A copy in place that fails before the file is touched takes its journal
// back, and the failure is the file's own; the file and its other name
// keep the old bytes.
TEST_F(WholeFileTest, CopyThatCannotStartLeavesNoJournal) {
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

}  // namespace
