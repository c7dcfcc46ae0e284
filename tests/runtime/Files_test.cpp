// The numbered-file table: open modes and their failures (with real
// faults), exact bytes written, every call's mode and number checked,
// delete; one Files at a time holds a drive.
#include "runtime/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "formats/Paths.h"
#include "runtime/Numbers.h"
#include "support/Checks.h"
#include "support/ScratchDrive.h"

namespace {

using runtime::Failure;
using runtime::FileOp;
using runtime::Files;
using runtime::Mode;
using runtime::Step;
namespace fs = std::filesystem;

constexpr Step kStep = Step::report_write;

// The failure code `fn` throws at kStep (-1 at another step), 0 for none.
int code_of(const std::function<void()>& fn) {
  return testkit::code_of(fn, kStep);
}

struct FilesTest : ::testing::Test {
  testkit::ScratchDrive drive;
  Files files{runtime::DriveMap(drive.root())};
};

// Text, a line end, the number 7 and a line end give exactly nine bytes.
TEST_F(FilesTest, WritesTextLineEndAndNumberForm) {
  files.open(1, "C:\\TELDROP\\OUT.TXT", Mode::output, kStep);
  files.write(1, "AB", kStep);
  files.write_line_end(1, kStep);
  files.write(1, runtime::number_form(7), kStep);
  files.write_line_end(1, kStep);
  files.close(1, kStep);
  EXPECT_EQ(drive.read("TELDROP/OUT.TXT"), std::string("AB\r\n 7 \r\n"));
}

// Output empties an existing file at once; length counts buffered writes.
TEST_F(FilesTest, OutputTruncatesAndLengthFlushes) {
  drive.write("TELDROP/A.FIL", "old");
  files.open(1, "C:\\TELDROP\\A.FIL", Mode::output, kStep);
  EXPECT_EQ(drive.read("TELDROP/A.FIL"), "");
  files.close(1, kStep);
  EXPECT_EQ(drive.read("TELDROP/A.FIL"), "");

  files.open(2, "C:\\TELDROP\\B.FIL", Mode::output, kStep);
  files.write(2, "new", kStep);
  EXPECT_EQ(files.length(2, kStep), 3);  // length flushes first
  files.close(2, kStep);
  EXPECT_EQ(drive.read("TELDROP/B.FIL"), "new");
}

// Missing files: output creates, input is 53, read-only byte
// access reads as empty and creates nothing.
TEST_F(FilesTest, ModesOpenOrCreateMissingFiles) {
  struct Case {
    Mode mode;
    int code;
    bool created;
  };
  const std::vector<Case> cases = {
      {Mode::output, 0, true},
      {Mode::input, 53, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    fs::remove(drive.path("TELDROP/M.FIL"));
    EXPECT_EQ(code_of([&] { files.open(3, "C:\\TELDROP\\M.FIL", c.mode, kStep); }), c.code);
    EXPECT_EQ(testkit::is_open(files, 3), c.code == 0);
    EXPECT_EQ(drive.exists("TELDROP/M.FIL"), c.created);
    files.close(3, kStep);
  }
  files.open_bytes_or_empty(4, "C:\\TELDROP\\NONE.LOG", kStep);
  EXPECT_FALSE(drive.exists("TELDROP/NONE.LOG"));
  EXPECT_EQ(files.length(4, kStep), 0);
  EXPECT_TRUE(files.at_end(4, kStep));
  EXPECT_EQ(files.read_bytes(4, 10, kStep), "");
  files.close(4, kStep);
}

// Empty name 64 (before the number is looked at), number in use 55; a failed
// open leaves the file already open under that number as it was.
TEST_F(FilesTest, OpenArgumentFailuresLeaveTheOpenFileAlone) {
  files.open(1, "C:\\TELDROP\\KEEP.FIL", Mode::output, kStep);
  EXPECT_EQ(code_of([&] { files.open(1, "", Mode::output, kStep); }), 64);
  EXPECT_EQ(code_of([&] { files.open(1, "C:\\TELDROP\\OTHER.FIL", Mode::output, kStep); }), 55);
  EXPECT_FALSE(drive.exists("TELDROP/OTHER.FIL"));
  files.write(1, "still here", kStep);
  files.close(1, kStep);
  EXPECT_EQ(drive.read("TELDROP/KEEP.FIL"), "still here");
  EXPECT_EQ(code_of([&] { files.open(16, "C:\\TELDROP\\X.FIL", Mode::output, kStep); }), 52);
  EXPECT_EQ(code_of([&] { files.open(1, "D:\\TELDROP\\X.FIL", Mode::output, kStep); }), 53);
}

// A missing directory is 76 in every mode, read-only byte access included.
TEST_F(FilesTest, MissingDirectoryIs76InEveryMode) {
  for (Mode m : {Mode::output, Mode::input, Mode::bytes_read_only}) {
    SCOPED_TRACE(static_cast<int>(m));
    EXPECT_EQ(code_of([&] { files.open(1, "C:\\NODIR\\X.FIL", m, kStep); }), 76);
    EXPECT_FALSE(testkit::is_open(files, 1));
  }
  EXPECT_FALSE(drive.exists("NODIR"));
}

// A directory where a file should be is refused (75); a file where a
// directory should be is a missing path (76).
TEST_F(FilesTest, DirectoryWhereAFileShouldBe) {
  for (Mode m : {Mode::output, Mode::input, Mode::bytes_read_only}) {
    SCOPED_TRACE(static_cast<int>(m));
    EXPECT_EQ(code_of([&] { files.open(1, "C:\\TELDROP", m, kStep); }), 75);
    EXPECT_FALSE(testkit::is_open(files, 1));
  }
  drive.write("PLAIN", "x");
  EXPECT_EQ(code_of([&] { files.open(1, "C:\\PLAIN\\X.FIL", Mode::output, kStep); }), 76);
}

// Each operation refuses the modes that do not allow it (54) and numbers
// that are not open (52); closing a number that is not open does nothing.
TEST_F(FilesTest, OperationsCheckModeAndNumber) {
  drive.write("TELDROP/IN.FIL", "a,b\r\n");
  files.open(1, "C:\\TELDROP\\IN.FIL", Mode::input, kStep);
  files.open(2, "C:\\TELDROP\\OUT.FIL", Mode::output, kStep);
  files.open_bytes_or_empty(3, "C:\\TELDROP\\IN.FIL", kStep);
  struct Case {
    const char* what;
    std::function<void()> op;
    int code;
  };
  const std::vector<Case> cases = {
      {"write input", [&] { files.write(1, "x", kStep); }, 54},
      {"write bytes", [&] { files.write_line_end(3, kStep); }, 54},
      {"field from output", [&] { files.read_field(2, kStep); }, 54},
      {"line from bytes", [&] { files.read_line(3, kStep); }, 54},
      {"end test on output", [&] { files.at_end(2, kStep); }, 54},
      {"bytes from input", [&] { files.read_bytes(1, 1, kStep); }, 54},
      {"write not open", [&] { files.write(5, "x", kStep); }, 52},
      {"read not open", [&] { files.read_field(5, kStep); }, 52},
      {"length not open", [&] { files.length(5, kStep); }, 52},
      {"close not open", [&] { files.close(5, kStep); }, 0},
      {"close out of range", [&] { files.close(99, kStep); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(code_of(c.op), c.code);
  }
  files.close_all();
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(testkit::is_open(files, n));
}

// Injected media errors: each operation reports the mapped code; a failing
// close still frees the number.
TEST_F(FilesTest, InjectedFaultsMapToTheirCodes) {
  drive.write("TELDROP/IN.FIL", "abc\r\n");
  FileOp failing = FileOp::open;
  int err = 0;
  files.set_fault_injector([&](FileOp op, const fs::path&) { return op == failing ? err : 0; });
  struct Case {
    FileOp op;
    int err;
    std::function<void()> run;
    int code;
  };
  const std::vector<Case> cases = {
      {FileOp::open, EIO, [&] { files.open(1, "C:\\TELDROP\\IN.FIL", Mode::input, kStep); }, 72},
      {FileOp::open, EMFILE, [&] { files.open_bytes_or_empty(1, "C:\\TELDROP\\IN.FIL", kStep); },
       67},
      {FileOp::open, EROFS, [&] { files.open(1, "C:\\TELDROP\\NEW.FIL", Mode::output, kStep); },
       70},
      {FileOp::read, EIO, [&] { files.open(1, "C:\\TELDROP\\IN.FIL", Mode::input, kStep); }, 72},
      {FileOp::write, EIO,
       [&] {
         files.open(1, "C:\\TELDROP\\W.FIL", Mode::output, kStep);
         files.write(1, "x", kStep);
         files.close(1, kStep);
       },
       72},
      {FileOp::close, EIO,
       [&] {
         files.open(1, "C:\\TELDROP\\IN.FIL", Mode::input, kStep);
         files.close(1, kStep);
       },
       72},
      {FileOp::remove, EACCES, [&] { files.remove("C:\\TELDROP\\IN.FIL", kStep); }, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    failing = c.op;
    err = c.err;
    EXPECT_EQ(code_of(c.run), c.code);
    EXPECT_FALSE(testkit::is_open(files, 1));
    err = 0;
  }
  EXPECT_EQ(drive.read("TELDROP/IN.FIL"), "abc\r\n");
}

// Delete one file, found without regard to case; the failures 5, 53 and
// 76; a directory is never deleted (75).
TEST_F(FilesTest, DeleteOneFile) {
  drive.write("TELDROP/MASTER.FIL", "x");
  drive.write("TELDROP/README", "x");
  files.remove("c:\\teldrop\\master.fil", kStep);
  EXPECT_FALSE(drive.exists("TELDROP/MASTER.FIL"));
  EXPECT_TRUE(drive.exists("TELDROP/README"));
  EXPECT_EQ(code_of([&] { files.remove("C:\\TELDROP\\MASTER.FIL", kStep); }), 53);

  fs::create_directory(drive.path("TELDROP/SUB"));
  EXPECT_EQ(code_of([&] { files.remove("", kStep); }), 5);
  EXPECT_EQ(code_of([&] { files.remove("C:\\NODIR\\X.FIL", kStep); }), 76);
  EXPECT_EQ(code_of([&] { files.remove("C:\\TELDROP\\SUB", kStep); }), 75);
  EXPECT_TRUE(drive.exists("TELDROP/SUB"));
}

// One Files at a time holds a drive: a second waits, told about it and
// about the holder as the lock file describes it (its tool, and its wait
// for an answer once it waits for a key with a file open), until the first
// has closed its files and let the drive go, emptying the description.
TEST(FilesDrive, SecondHolderWaitsForTheDrive) {
  testkit::DriveFiles d;
  const testkit::ScratchDrive& drive = d.drive;
  Files& files = d.files;
  files.set_activity("harvest");
  files.open(1, "C:\\TELDROP\\WORKC.FIL", Mode::output, kStep);
  EXPECT_TRUE(testkit::drive_locked(drive.path("TELDROP")));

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
          EXPECT_FALSE(testkit::drive_locked(drive.path("TELDROP")));
          EXPECT_EQ(drive.read("TELDROP/.teldrop.lock"), "");
        }
      });
  other.open(1, "C:\\TELDROP\\WORKY.FIL", Mode::output, kStep);
  EXPECT_EQ(waits, 3);
  EXPECT_TRUE(told_free);
  EXPECT_TRUE(testkit::drive_locked(drive.path("TELDROP")));
  other.release_if_idle();
  EXPECT_TRUE(testkit::drive_locked(drive.path("TELDROP"))) << "a file is still open";
  other.close(1, kStep);
  other.release_if_idle();
  EXPECT_FALSE(testkit::drive_locked(drive.path("TELDROP")));
}

// Giving up the wait (Ctrl-C on the notice) fails the open and leaves the
// drive to its holder: once that lets it go, it is free.
TEST(FilesDrive, WaitForTheDriveCanBeGivenUp) {
  testkit::DriveFiles d;
  const testkit::ScratchDrive& drive = d.drive;
  Files& files = d.files;
  files.open(1, "C:\\TELDROP\\WORKC.FIL", Mode::output, kStep);
  Files other{runtime::DriveMap(drive.root()), formats::drive_safeguards()};
  other.set_lock_waiter(
      [](const fs::path&, bool, const runtime::LockHolder&) { throw runtime::ProgramEnd{130}; });
  EXPECT_THROW(other.open(1, "C:\\TELDROP\\MASTER.FIL", Mode::output, kStep), runtime::ProgramEnd);
  EXPECT_FALSE(testkit::is_open(other, 1));
  EXPECT_TRUE(testkit::drive_locked(drive.path("TELDROP")));
  files.close(1, kStep);
  files.release_if_idle();
  EXPECT_FALSE(testkit::drive_locked(drive.path("TELDROP")));
}

}  // namespace
