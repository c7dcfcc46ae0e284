// The errno table of the file layer.
#include "runtime/Errno.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "support/ScratchDrive.h"

namespace {

using runtime::Code;
using runtime::FileOp;

// Every row of the table, and ENOENT split by whether the folder exists.
TEST(Errno, Mapping) {
  testkit::ScratchDrive drive;
  const std::filesystem::path in_dir = drive.path("TELDROP/X.FIL");
  const std::filesystem::path no_dir = drive.path("NODIR/X.FIL");
  const std::vector<std::pair<int, int>> table = {
      {ENOTDIR, 76}, {EACCES, 75}, {EPERM, 75},     {EISDIR, 75},       {EROFS, 70},  {ENOSPC, 61},
      {EDQUOT, 61},  {EFBIG, 61},  {EMFILE, 67},    {ENFILE, 67},       {ENOMEM, 7},  {EIO, 72},
      {ENXIO, 57},   {ENODEV, 57}, {ETIMEDOUT, 24}, {ENAMETOOLONG, 64}, {EINVAL, 51}, {ELOOP, 51},
  };
  for (auto [err, code] : table) {
    EXPECT_EQ(static_cast<int>(runtime::code_for_errno(err, in_dir)), code) << err;
  }
  EXPECT_EQ(runtime::code_for_errno(ENOENT, in_dir), Code::file_not_found);
  EXPECT_EQ(runtime::code_for_errno(ENOENT, no_dir), Code::path_not_found);
}

}  // namespace
