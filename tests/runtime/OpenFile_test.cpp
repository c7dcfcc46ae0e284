// What every open file shares, whatever its mode: only a regular file is
// used, refused at once otherwise (nothing ever waits on a pipe); a failed
// close still releases the descriptor; the length is the file's now.
#include "runtime/OpenFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/ByteFile.h"
#include "runtime/InputFile.h"
#include "runtime/WorkFiles.h"
#include "support/ScratchDrive.h"

namespace {

using runtime::Failure;
using runtime::Step;
namespace fs = std::filesystem;

constexpr Step kStep = Step::report_write;

// The descriptors this process has open.
int open_descriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// A pipe, a device or a folder in place of a file is refused at the open
// (code 75), at once, by input and byte access alike.
TEST(OpenFile, OnlyRegularFilesWithoutWaiting) {
  testkit::ScratchDrive drive;
  const runtime::SystemCalls calls;
  const runtime::WorkFiles made;
  ASSERT_EQ(::mkfifo(drive.path("TELDROP/TYPED.LST").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", drive.path("QL2FAX/FAXSEND.LOG"));
  const auto start = std::chrono::steady_clock::now();
  for (const char* name : {"TELDROP/TYPED.LST", "QL2FAX/FAXSEND.LOG", "TELDROP"}) {
    for (bool bytes : {false, true}) {
      SCOPED_TRACE(std::string(name) + (bytes ? " bytes" : " input"));
      int code = 0;
      try {
        if (bytes)
          runtime::ByteFile(drive.path(name), calls).open(made, true, kStep);
        else
          runtime::InputFile(drive.path(name), calls).open(made, kStep);
      } catch (const Failure& f) {
        code = f.code_number();
      }
      EXPECT_EQ(code, 75);
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// A close the system fails is reported with the caller's step, and the
// descriptor is released all the same; the length is the file's now.
TEST(OpenFile, FailedCloseReleasesTheDescriptor) {
  testkit::ScratchDrive drive;
  runtime::SystemCalls calls;
  const runtime::WorkFiles made;
  drive.write("TELDROP/IN.FIL", "abc");
  const int before = open_descriptors();
  auto file = std::make_unique<runtime::ByteFile>(drive.path("TELDROP/IN.FIL"), calls);
  file->open(made, false, kStep);
  drive.write("TELDROP/IN.FIL", "abcdef");
  EXPECT_EQ(file->length(kStep), 6);
  calls.set_fault_injector(
      [](runtime::FileOp op, const fs::path&) { return op == runtime::FileOp::close ? EIO : 0; });
  try {
    file->close(kStep);
    ADD_FAILURE() << "closed";
  } catch (const Failure& f) {
    EXPECT_EQ(f.code_number(), 72);
    EXPECT_EQ(f.step(), kStep);
  }
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
