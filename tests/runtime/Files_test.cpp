// File layer: open modes and their failures (with real faults), exact
// bytes written, prefix safety of buffered writes, drive mapping, delete
// and rename.
#include "runtime/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "support/ScratchDrive.h"

namespace {

using runtime::Failure;
using runtime::FileOp;
using runtime::Files;
using runtime::Mode;
using runtime::Step;
namespace fs = std::filesystem;

constexpr Step kStep = Step::report_write;

// The failure code `fn` throws, or 0 when it throws nothing.
int code_of(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Failure& f) {
    EXPECT_EQ(f.step(), kStep);
    return f.code_number();
  }
  return 0;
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
  files.write_number(1, 7, kStep);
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
    EXPECT_EQ(files.is_open(3), c.code == 0);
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
    EXPECT_FALSE(files.is_open(1));
  }
  EXPECT_FALSE(drive.exists("NODIR"));
}

// A directory where a file should be is refused (75); a file where a
// directory should be is a missing path (76).
TEST_F(FilesTest, DirectoryWhereAFileShouldBe) {
  for (Mode m : {Mode::output, Mode::input, Mode::bytes_read_only}) {
    SCOPED_TRACE(static_cast<int>(m));
    EXPECT_EQ(code_of([&] { files.open(1, "C:\\TELDROP", m, kStep); }), 75);
    EXPECT_FALSE(files.is_open(1));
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
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(files.is_open(n));
}

// Runs `body` in a child process that sees a small tmpfs, filled to the
// last block, over `folder` (a mount namespace of its own, so nothing
// outside the child sees it). The child's exit status: 0 when `body` found
// what it expected.
int on_full_disk(const fs::path& folder, const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
      _exit(100);
    const int fill = ::open((folder / "FILL").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'f');
    while (::write(fill, block.data(), block.size()) > 0) {
    }
    ::close(fill);
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A full disk: the failure is 61, reported by the write that fills the
// buffer or by the close; every later write fails the same way, and close
// frees the number.
TEST_F(FilesTest, DiskFullIs61AndStopsTheFile) {
  const int status = on_full_disk(drive.path("TELDROP"), [&] {
    Files child{runtime::DriveMap(drive.root())};
    child.open(1, "C:\\TELDROP\\FULL.FIL", Mode::output, kStep);
    child.write(1, "short", kStep);
    if (code_of([&] { child.close(1, kStep); }) != 61 || child.is_open(1)) return 1;
    child.open(1, "C:\\TELDROP\\FULL.FIL", Mode::output, kStep);
    if (code_of([&] { child.write(1, std::string(100000, 'x'), kStep); }) != 61) return 2;
    if (code_of([&] { child.write(1, "more", kStep); }) != 61) return 3;
    if (code_of([&] { child.close(1, kStep); }) != 0) return 4;  // already reported
    return 0;
  });
  EXPECT_EQ(status, 0);
}

// With a file size limit (SIGXFSZ ignored) the write meets EFBIG or a short
// store: code 61, and the file holds exactly a prefix of what was written.
TEST_F(FilesTest, FileSizeLimitLeavesAnExactPrefix) {
  constexpr rlim_t kLimit = 150000;
  auto line = [](int i) { return "line " + std::to_string(i) + std::string(i % 37, '.') + "\r\n"; };
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{kLimit, kLimit};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(2);
    Files child{runtime::DriveMap(drive.root())};
    try {
      child.open(1, "C:\\TELDROP\\BIG.FIL", Mode::output, kStep);
      for (int i = 0; i < 100000; ++i) child.write(1, line(i), kStep);
      child.close(1, kStep);
    } catch (const Failure& f) {
      _exit(f.code_number() == 61 && f.step() == kStep ? 0 : 3);
    }
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::string stored = drive.read("TELDROP/BIG.FIL");
  std::string expected;
  for (int i = 0; expected.size() < stored.size(); ++i) expected += line(i);
  EXPECT_EQ(stored.size(), kLimit);
  EXPECT_EQ(stored, expected.substr(0, stored.size()));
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
    EXPECT_FALSE(files.is_open(1));
    err = 0;
  }
  EXPECT_EQ(drive.read("TELDROP/IN.FIL"), "abc\r\n");
}

// Names are found without regard to case, an exact upper-case name wins,
// new names are upper case, and no name reaches outside the drive.
TEST_F(FilesTest, DriveMapResolvesNames) {
  fs::create_directory(drive.path("ql2fax_low"));
  drive.write("TELDROP/Master.fil", "m");
  drive.write("TELDROP/TYPED.LST", "upper");
  drive.write("TELDROP/typed.lst", "lower");
  const runtime::DriveMap& map = files.drive();
  EXPECT_EQ(map.resolve("C:\\TELDROP\\MASTER.FIL"), drive.path("TELDROP/Master.fil"));
  EXPECT_EQ(map.resolve("c:\\teldrop\\master.fil"), drive.path("TELDROP/Master.fil"));
  EXPECT_EQ(map.resolve("C:\\TELDROP\\TYPED.LST"), drive.path("TELDROP/TYPED.LST"));
  EXPECT_EQ(map.resolve("C:\\QL2FAX_LOW\\FAXSEND.LOG"), drive.path("ql2fax_low/FAXSEND.LOG"));
  EXPECT_EQ(map.resolve("C:\\TELDROP\\new.fil"), drive.path("TELDROP/NEW.FIL"));
  EXPECT_EQ(map.resolve("TELDROP\\NEW.FIL"), drive.path("TELDROP/NEW.FIL"));
  EXPECT_EQ(map.resolve("C:\\NODIR\\sub\\x.fil"), drive.path("NODIR/SUB/X.FIL"));
  EXPECT_EQ(map.resolve("C:\\..\\..\\ETC\\PASSWD"), drive.path("ETC/PASSWD"));
  EXPECT_EQ(map.resolve("/etc/passwd"), drive.path("ETC/PASSWD"));

  files.open(1, "c:\\teldrop\\master.fil", Mode::input, kStep);
  EXPECT_TRUE(files.at_end(1, kStep) == false);
  files.close(1, kStep);
  files.open(1, "c:\\teldrop\\made.fil", Mode::output, kStep);
  files.close(1, kStep);
  EXPECT_TRUE(drive.exists("TELDROP/MADE.FIL"));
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

// Buffered writes are visible to a read of the same file through another
// number, and to sync; length counts them.
TEST_F(FilesTest, BufferedWritesReachReadersOfTheSameFile) {
  files.open(1, "C:\\TELDROP\\SAME.FIL", Mode::output, kStep);
  files.write(1, "first\r\n", kStep);
  files.open(2, "C:\\TELDROP\\same.fil", Mode::input, kStep);
  EXPECT_EQ(files.read_line(2, kStep), "first");
  files.write(1, "second", kStep);
  files.sync(1, kStep);
  EXPECT_EQ(drive.read("TELDROP/SAME.FIL"), "first\r\nsecond");
  files.open_bytes_or_empty(3, "C:\\TELDROP\\SAME.FIL", kStep);
  EXPECT_EQ(files.read_bytes(3, 5, kStep), "first");
  EXPECT_EQ(files.read_bytes(3, 8, kStep), "\r\nsecond");
  files.write(1, "!", kStep);
  EXPECT_EQ(files.read_bytes(3, 5, kStep), "!");
  EXPECT_EQ(files.length(3, kStep), 14);
  files.close_all();
}

}  // namespace
