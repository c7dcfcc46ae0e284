// Names in a shared folder: work files made afresh, never through what
// was planted under their names, no more readable than the files they are
// made from.
#include "runtime/SharedName.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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
using testkit::lstat_of;

using runtime::Failure;
using runtime::Files;
using runtime::Mode;
using runtime::Step;
namespace fs = std::filesystem;

constexpr Step kStep = Step::report_write;

// A scratch drive and the file layer on it, with the program's safeguards.
struct SharedNameTest : ::testing::Test, testkit::DriveFiles {};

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
  EXPECT_EQ(lstat_of(drive.path("TELDROP/WORKC.FIL")).st_mode & 0777, 0600u);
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

}  // namespace
