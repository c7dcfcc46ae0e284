// The output file: text through a buffer, the file always exactly a prefix
// of what was written (a full disk, a file size limit), and a whole file's
// new content under its name only after the close.
#include "runtime/OutputFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "support/Checks.h"
#include "support/ScratchDrive.h"

namespace {

using runtime::Failure;
using runtime::OutputFile;
using runtime::Step;
namespace fs = std::filesystem;

constexpr Step kStep = Step::report_write;

// The failure code `fn` throws at kStep (-1 at another step), 0 for none.
int code_of(const std::function<void()>& fn) {
  return testkit::code_of(fn, kStep);
}

std::unique_ptr<OutputFile> open_output(const fs::path& path, bool whole,
                                        const runtime::SystemCalls& calls) {
  auto file = std::make_unique<OutputFile>(path, whole, calls);
  file->open(runtime::Privacy{}, kStep);
  return file;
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
// buffer or by the close; every later write fails the same way, and a
// close after that has nothing more to report.
TEST(OutputFile, DiskFullIs61AndStopsTheFile) {
  testkit::ScratchDrive drive;
  const fs::path path = drive.path("TELDROP/FULL.FIL");
  const int status = on_full_disk(drive.path("TELDROP"), [&] {
    const runtime::SystemCalls calls;
    if (code_of([&] {
          const auto file = open_output(path, false, calls);
          file->write("short", kStep);
          file->close(kStep);
        }) != 61)
      return 1;
    const auto file = open_output(path, false, calls);
    if (code_of([&] { file->write(std::string(100000, 'x'), kStep); }) != 61) return 2;
    if (code_of([&] { file->write("more", kStep); }) != 61) return 3;
    if (code_of([&] { file->close(kStep); }) != 0) return 4;
    return 0;
  });
  EXPECT_EQ(status, 0);
}

// With a file size limit (SIGXFSZ ignored) the write meets EFBIG or a short
// store: code 61, and the file holds exactly a prefix of what was written.
TEST(OutputFile, FileSizeLimitLeavesAnExactPrefix) {
  constexpr rlim_t kLimit = 150000;
  testkit::ScratchDrive drive;
  auto line = [](int i) { return "line " + std::to_string(i) + std::string(i % 37, '.') + "\r\n"; };
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{kLimit, kLimit};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(2);
    const runtime::SystemCalls calls;
    _exit(code_of([&] {
            const auto file = open_output(drive.path("TELDROP/BIG.FIL"), false, calls);
            for (int i = 0; i < 100000; ++i) file->write(line(i), kStep);
            file->close(kStep);
          }) == 61
              ? 0
              : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::string stored = drive.read("TELDROP/BIG.FIL");
  std::string expected;
  for (int i = 0; expected.size() < stored.size(); ++i) expected += line(i);
  EXPECT_EQ(stored.size(), kLimit);
  EXPECT_EQ(stored, expected.substr(0, stored.size()));
}

// A whole file keeps its old content until the close; abandoned, it keeps
// it for good. Length and sync count the buffered writes.
TEST(OutputFile, WholeFileStandsOnlyAfterTheClose) {
  testkit::ScratchDrive drive;
  const runtime::SystemCalls calls;
  const fs::path path = drive.path("TELDROP/MASTER.FIL");
  drive.write("TELDROP/MASTER.FIL", "old");
  {
    const auto file = open_output(path, true, calls);
    file->write("dropped", kStep);
    file->abandon();
  }
  EXPECT_EQ(drive.read("TELDROP/MASTER.FIL"), "old");
  const auto file = open_output(path, true, calls);
  file->write("new", kStep);
  EXPECT_EQ(file->length(kStep), 3);
  file->sync(kStep);
  EXPECT_EQ(drive.read("TELDROP/MASTER.FIL"), "old");
  file->close(kStep);
  EXPECT_EQ(drive.read("TELDROP/MASTER.FIL"), "new");
}

}  // namespace
