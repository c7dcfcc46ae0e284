// Byte access: the next n bytes from where the last read stopped, Ctrl-Z
// an ordinary byte, fewer at the end, through a block cache; a missing file
// read as empty.
#include "runtime/ByteFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/WorkFiles.h"
#include "support/ScratchDrive.h"

namespace {

using runtime::ByteFile;
using runtime::Step;

constexpr Step kStep = Step::harvest_read_log;

struct ByteFileTest : ::testing::Test {
  testkit::ScratchDrive drive;
  runtime::SystemCalls calls;
  runtime::WorkFiles made;

  std::unique_ptr<ByteFile> open(const char* relative, bool missing_as_empty = false) {
    auto file = std::make_unique<ByteFile>(drive.path(relative), calls);
    file->open(made, missing_as_empty, kStep);
    return file;
  }
};

// Byte access reads on from where it stopped, Ctrl-Z included, fewer bytes
// at the end; the end test compares with the length at open.
TEST_F(ByteFileTest, ReadsOnFromWhereItStopped) {
  drive.write("QL2FAX/FAXSEND.LOG", std::string("01234\x1a"
                                                "6789",
                                                10));
  const auto file = open("QL2FAX/FAXSEND.LOG");
  EXPECT_EQ(file->length(kStep), 10);
  EXPECT_EQ(file->read(3, kStep), "012");
  EXPECT_EQ(file->read(4, kStep), std::string("34\x1a"
                                              "6"));
  EXPECT_EQ(file->read(1, kStep), "7");
  EXPECT_FALSE(file->at_end());
  EXPECT_EQ(file->read(5, kStep), "89");
  EXPECT_TRUE(file->at_end());
  EXPECT_EQ(file->read(1, kStep), "");
  file->close(kStep);
}

// Reading byte by byte through a file larger than the block cache returns
// every byte in order.
TEST_F(ByteFileTest, ByteByByteOverBlocks) {
  std::string data;
  for (int i = 0; i < 200000; ++i) data.push_back(static_cast<char>(i * 7 % 251));
  drive.write("QL2FAX/FAXSEND.LOG", data);
  const auto file = open("QL2FAX/FAXSEND.LOG");
  std::string got;
  for (std::int64_t pos = 0; pos < file->length(kStep); ++pos) got += file->read(1, kStep);
  EXPECT_EQ(got, data);
  EXPECT_TRUE(file->at_end());
}

// A missing file opened as empty reads as empty and is not created; opened
// otherwise it is code 53.
TEST_F(ByteFileTest, MissingFileReadsAsEmptyOnlyWhenAsked) {
  const auto file = open("QL2FAX/NONE.LOG", true);
  EXPECT_FALSE(drive.exists("QL2FAX/NONE.LOG"));
  EXPECT_EQ(file->length(kStep), 0);
  EXPECT_TRUE(file->at_end());
  EXPECT_EQ(file->read(10, kStep), "");
  file->close(kStep);
  try {
    open("QL2FAX/NONE.LOG");
    ADD_FAILURE() << "opened";
  } catch (const runtime::Failure& f) {
    EXPECT_EQ(f.code_number(), 53);
  }
}

}  // namespace
