// The work files of a run, in the file layer: read back only as made, and
// taken away with a write failure.
#include "runtime/WorkFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
using runtime::FileOp;
using runtime::Files;
using runtime::Mode;
using runtime::Step;
namespace fs = std::filesystem;

constexpr Step kStep = Step::report_write;

// A scratch drive and the file layer on it, with the program's safeguards.
struct WorkFilesTest : ::testing::Test, testkit::DriveFiles {};

// A work file swapped for another during the run (a colleague's, in a
// folder without the sticky bit) is not read back; only its maker writes
// it.
TEST_F(WorkFilesTest, WorkFileIsReadBackOnlyAsMade) {
  files.open(1, "C:\\TELDROP\\WORKC.FIL", Mode::output, kStep);
  files.write(1, "records", kStep);
  files.close(1, kStep);
  EXPECT_EQ(lstat_of(drive.path("TELDROP/WORKC.FIL")).st_mode & 0022, 0u);
  fs::remove(drive.path("TELDROP/WORKC.FIL"));
  drive.write("TELDROP/WORKC.FIL", "a colleague's records");
  ASSERT_EQ(::chown(drive.path("TELDROP/WORKC.FIL").c_str(), kDaemon, kDaemonGroup), 0);
  const Failure f =
      failure_of([&] { files.open_bytes_or_empty(1, "C:\\TELDROP\\WORKC.FIL", kStep); });
  EXPECT_EQ(f.code_number(), 75);
  EXPECT_NE(f.detail().find("was put there by user daemon (1) during the run"), std::string::npos)
      << f.detail();
  EXPECT_FALSE(testkit::is_open(files, 1));
}

// After a failed write the run's work files go at close_all (they would
// only keep a disk full); after a failed read (a format error) they stay,
// as does a work file another run made.
TEST_F(WorkFilesTest, FailedWriteTakesTheRunsWorkFiles) {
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
