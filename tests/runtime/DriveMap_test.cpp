// DOS names on drive C: mapped onto a folder of the host.
#include "runtime/DriveMap.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ScratchDrive.h"

namespace {

namespace fs = std::filesystem;

// Names are found without regard to case, an exact upper-case name wins,
// new names are upper case, and no name reaches outside the drive.
TEST(DriveMap, ResolvesNames) {
  testkit::ScratchDrive drive;
  fs::create_directory(drive.path("ql2fax_low"));
  drive.write("TELDROP/Master.fil", "m");
  drive.write("TELDROP/TYPED.LST", "upper");
  drive.write("TELDROP/typed.lst", "lower");
  const runtime::DriveMap map(drive.root());
  EXPECT_EQ(map.resolve("C:\\TELDROP\\MASTER.FIL"), drive.path("TELDROP/Master.fil"));
  EXPECT_EQ(map.resolve("c:\\teldrop\\master.fil"), drive.path("TELDROP/Master.fil"));
  EXPECT_EQ(map.resolve("C:\\TELDROP\\TYPED.LST"), drive.path("TELDROP/TYPED.LST"));
  EXPECT_EQ(map.resolve("C:\\QL2FAX_LOW\\FAXSEND.LOG"), drive.path("ql2fax_low/FAXSEND.LOG"));
  EXPECT_EQ(map.resolve("C:\\TELDROP\\new.fil"), drive.path("TELDROP/NEW.FIL"));
  EXPECT_EQ(map.resolve("TELDROP\\NEW.FIL"), drive.path("TELDROP/NEW.FIL"));
  EXPECT_EQ(map.resolve("C:\\NODIR\\sub\\x.fil"), drive.path("NODIR/SUB/X.FIL"));
  EXPECT_EQ(map.resolve("C:\\..\\..\\ETC\\PASSWD"), drive.path("ETC/PASSWD"));
  EXPECT_EQ(map.resolve("/etc/passwd"), drive.path("ETC/PASSWD"));
}

// Only drive C: is this drive.
TEST(DriveMap, OtherDrives) {
  EXPECT_TRUE(runtime::names_other_drive("D:\\TELDROP\\X.FIL"));
  EXPECT_FALSE(runtime::names_other_drive("c:\\TELDROP\\X.FIL"));
  EXPECT_FALSE(runtime::names_other_drive("TELDROP\\X.FIL"));
}

}  // namespace
