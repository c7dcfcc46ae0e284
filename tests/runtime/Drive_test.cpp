// The drive: which files are whole files, the lock taken at the first
// operation and let go at the run's end, the holder's activity told in the
// lock file, and a copy in place that a kill interrupted finished before
// anything reads the file.
#include "runtime/Drive.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ScratchDrive.h"

namespace {

using runtime::Drive;
using runtime::DriveLock;

runtime::Safeguards safeguards() {
  return {"C:\\TELDROP", {"C:\\TELDROP\\MASTER.FIL", "C:\\TELDROP\\FAXPHONE.LST"}};
}

// Whole files are named without regard to case; other files are not whole.
TEST(Drive, WholeFilesInAnyCase) {
  testkit::ScratchDrive d;
  const Drive drive(runtime::DriveMap(d.root()), safeguards());
  EXPECT_TRUE(drive.is_whole_file("c:\\teldrop\\master.fil"));
  EXPECT_TRUE(drive.is_whole_file("C:\\TELDROP\\FAXPHONE.LST"));
  EXPECT_FALSE(drive.is_whole_file("C:\\TELDROP\\WORKC.FIL"));
  EXPECT_EQ(drive.resolve("C:\\TELDROP\\X.FIL"), d.path("TELDROP/X.FIL"));
}

// Holding the drive takes its lock, says what runs there and whether it
// waits for an answer, and finishes an interrupted copy (its journal left
// beside the name, the file torn) and removes unfinished new content; the
// run's end lets the lock go and empties the description.
TEST(Drive, HoldTakesTheLockAndFinishesReplacements) {
  testkit::ScratchDrive d;
  d.write("TELDROP/MASTER.FIL", "torn");
  d.write("TELDROP/.MASTER.FIL.teldrop-copy", "complete new content");
  d.write("TELDROP/.FAXPHONE.LST.teldrop-new", "never committed");
  Drive drive(runtime::DriveMap(d.root()), safeguards());
  drive.set_activity("harvest");
  drive.set_answering(true);  // not held: nothing to say yet
  drive.hold();
  EXPECT_TRUE(testkit::drive_locked(d.path("TELDROP")));
  EXPECT_EQ(d.read("TELDROP/MASTER.FIL"), "complete new content");
  EXPECT_FALSE(d.exists("TELDROP/.MASTER.FIL.teldrop-copy"));
  EXPECT_FALSE(d.exists("TELDROP/.FAXPHONE.LST.teldrop-new"));
  auto holder = [&] { return DriveLock::read_description(d.read("TELDROP/.teldrop.lock")); };
  EXPECT_EQ(holder().tool, "harvest");
  EXPECT_FALSE(holder().answering);
  drive.set_answering(true);
  EXPECT_TRUE(holder().answering);
  drive.end_run();
  EXPECT_FALSE(testkit::drive_locked(d.path("TELDROP")));
  EXPECT_EQ(d.read("TELDROP/.teldrop.lock"), "");
}

// Without a lock folder nothing is locked and nothing recovered.
TEST(Drive, NoLockFolderNoLock) {
  testkit::ScratchDrive d;
  d.write("TELDROP/.MASTER.FIL.teldrop-copy", "journal");
  Drive drive(runtime::DriveMap(d.root()), {"", {"C:\\TELDROP\\MASTER.FIL"}});
  drive.hold();
  EXPECT_FALSE(d.exists("TELDROP/.teldrop.lock"));
  EXPECT_EQ(d.read("TELDROP/.MASTER.FIL.teldrop-copy"), "journal");
}

}  // namespace
