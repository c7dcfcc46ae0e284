// The report printer's failures leave it as runtime::Failure with the step
// that failed; it catches none of them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include "ReportFixture.h"

namespace report_test {
namespace {

using runtime::Code;
using runtime::Step;

// Run the report and return the failure that leaves it.
runtime::Failure failure_of(testkit::Harness& h) {
  h.terminal.type("Y");
  try {
    tools::report::run(h.ctx);
  } catch (const runtime::Failure& failure) {
    return failure;
  }
  ADD_FAILURE() << "the report ended normally";
  return runtime::Failure(Code::internal_error, Step::console_call);
}

// No MASTER.FIL: opening it fails (53) and an earlier REPORT.TXT is left
// as it was.
TEST_F(ReportTest, MissingMasterFile) {
  h.drive.write("TELDROP/REPORT.TXT", "old report");
  const runtime::Failure failure = failure_of(h);
  EXPECT_EQ(failure.step(), Step::report_open_master);
  EXPECT_EQ(failure.code(), Code::file_not_found);
  EXPECT_EQ(report(), "old report");
  EXPECT_EQ(h.row(2), "Writing report file C:\\TELDROP\\REPORT.TXT.");
}

// No C:\TELDROP at all: opening MASTER.FIL fails with path not found.
TEST(ReportNoDirectory, MissingDataDirectory) {
  testkit::Harness h(false);
  const runtime::Failure failure = failure_of(h);
  EXPECT_EQ(failure.step(), Step::report_open_master);
  EXPECT_EQ(failure.code(), Code::path_not_found);
}

// A directory named REPORT.TXT: creating the report fails at its own step.
TEST_F(ReportTest, ReportCannotBeCreated) {
  write_master(master_of(3));
  std::filesystem::create_directory(h.drive.path("TELDROP/REPORT.TXT"));
  const runtime::Failure failure = failure_of(h);
  EXPECT_EQ(failure.step(), Step::report_create_report);
}

// A disk error while reading MASTER.FIL is not the end of data: the read
// step's failure leaves the report with the error's own code.
TEST_F(ReportTest, ReadErrorIsNotTheEndOfData) {
  write_master(master_of(3000));
  int reads = 0;
  h.files.set_fault_injector([&reads](runtime::FileOp op, const std::filesystem::path& path) {
    if (op == runtime::FileOp::read && path.filename() == "MASTER.FIL" && ++reads == 2) return EIO;
    return 0;
  });
  const runtime::Failure failure = failure_of(h);
  EXPECT_EQ(failure.step(), Step::report_read_record);
  EXPECT_NE(failure.code(), Code::input_past_end);
}

// A full disk (file size limit in a child process) fails a write with code
// 61; the earlier REPORT.TXT stays as it was.
TEST_F(ReportTest, FullDiskWhileWriting) {
  constexpr rlim_t kLimit = 10000;
  write_master(master_of(200));
  h.drive.write("TELDROP/REPORT.TXT", "earlier report");
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipe_fds[0]);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kLimit, kLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    int result[2] = {0, 0};
    h.terminal.type("Y");
    try {
      tools::report::run(h.ctx);
    } catch (const runtime::Failure& failure) {
      result[0] = failure.code_number();
      result[1] = failure.step_number();
    }
    const bool sent = write(pipe_fds[1], result, sizeof result) == sizeof result;
    _exit(sent ? 0 : 1);
  }
  close(pipe_fds[1]);
  int result[2] = {0, 0};
  const bool received = read(pipe_fds[0], result, sizeof result) == sizeof result;
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(received);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(result[0], static_cast<int>(Code::disk_full));
  EXPECT_TRUE(result[1] == static_cast<int>(Step::report_write) ||
              result[1] == static_cast<int>(Step::report_close))
      << result[1];
  EXPECT_EQ(report(), "earlier report");
}

}  // namespace
}  // namespace report_test
