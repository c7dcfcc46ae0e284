// Real faults during a harvest: the right failure escapes, FAXSEND.LOG is
// never changed, and MASTER.FIL is byte-identical to before whenever the
// harvest does not complete.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "HarvestKit.h"
#include "sample/SampleData.h"

namespace {

using namespace harvest_test;
using runtime::Code;
using runtime::FileOp;
using runtime::Step;
namespace fs = std::filesystem;

const std::string kOldMaster = sample::make_master_file(40, 9);

// Run the harvest with `keys`; the failure it ends with.
runtime::Failure harvest_failure(testkit::Harness& h, const std::string& keys) {
  h.terminal.type(keys);
  try {
    tools::harvest::run(h.ctx);
  } catch (const runtime::Failure& f) {
    return f;
  }
  ADD_FAILURE() << "the harvest completed";
  return runtime::Failure(Code::internal_error, Step::console_call);
}

void expect_failure(const runtime::Failure& f, Step step, Code code) {
  EXPECT_EQ(f.step(), step) << f.step_number();
  EXPECT_EQ(f.code(), code) << f.code_number();
}

// A missing C:\QL2FAX is the failure to read the log; nothing is created.
TEST(HarvestFaults, MissingQl2fax) {
  testkit::Harness h;
  fs::remove_all(h.drive.path("QL2FAX"));
  h.drive.write(kMaster, kOldMaster);
  expect_failure(harvest_failure(h, "NY"), Step::harvest_open_log, Code::path_not_found);
  EXPECT_FALSE(h.drive.exists("QL2FAX"));
  EXPECT_EQ(h.drive.read(kMaster), kOldMaster);
}

// A missing C:\TELDROP is the failure to create WORKC.FIL.
TEST(HarvestFaults, MissingTeldrop) {
  testkit::Harness h;
  fs::remove_all(h.drive.path("TELDROP"));
  const std::string log = sample::make_send_log(20, 1);
  h.drive.write(kLog, log);
  expect_failure(harvest_failure(h, "NY"), Step::harvest_create_workc, Code::path_not_found);
  EXPECT_EQ(h.drive.read(kLog), log);
}

// A MASTER.FIL that can be neither created nor appended to fails at the
// answer, before the record loop starts, for either answer.
TEST(HarvestFaults, MasterNotAccessibleAtTheAnswer) {
  for (const char* keys : {"N", "y"}) {
    testkit::Harness h;
    fs::create_directory(h.drive.path(kMaster));
    h.drive.write(kLog, Send{}.line());
    const runtime::Failure f = harvest_failure(h, keys);
    EXPECT_EQ(f.step(), Step::update_open_master) << keys;
    EXPECT_EQ(h.row(6),
              "Do you want to start a NEW file (otherwise it will add to old file)? (Y/N)");
    EXPECT_TRUE(fs::is_directory(h.drive.path(kMaster)));
  }
}

// A record cut short after saved records: "Error in format of WORKY.FIL",
// and the master is as it was; WORKY.FIL stays.
TEST(HarvestFaults, FormatErrorAfterSavedRecords) {
  for (char answer : {'N', 'Y'}) {
    testkit::Harness h;
    h.drive.write(kMaster, kOldMaster);
    Send second;
    second.fax = "4760199";
    const std::string log = Send{}.line() + second.line() + "a\tb\tc\td\te\r\n";  // 35 fields
    h.drive.write(kLog, log);
    expect_failure(harvest_failure(h, std::string(1, answer) + "Y"), Step::update_read_record,
                   Code::input_past_end);
    EXPECT_EQ(h.row(5), "............Found One......Saving......476-0199.... 2  of  2");
    EXPECT_EQ(h.drive.read(kMaster), kOldMaster);
    EXPECT_EQ(h.drive.read(kLog), log);
    EXPECT_TRUE(h.drive.exists("TELDROP/WORKY.FIL"));
  }
}

// Faults injected while the new master is written, synced or renamed, and
// while the old one is read: the named sort failures, master unchanged.
TEST(HarvestFaults, InjectedFaultsInTheSort) {
  struct Case {
    std::string what;
    FileOp op;
    std::string file;
    int err;
    Step step;
    Code code;
  };
  const Case cases[] = {
      {"disk full writing", FileOp::write, "MASTER.FIL", ENOSPC, Step::sort_write_master,
       Code::disk_full},
      {"sync fails", FileOp::sync, "MASTER.FIL", EIO, Step::sort_write_master,
       Code::disk_media_error},
      {"rename fails", FileOp::rename, "MASTER.FIL", EACCES, Step::sort_output_master,
       Code::path_file_access_error},
      {"directory sync fails", FileOp::sync, "TELDROP", EIO, Step::sort_output_master,
       Code::disk_media_error},
  };
  for (const Case& c : cases) {
    testkit::Harness h;
    h.drive.write(kMaster, kOldMaster);
    const std::string log = sample::make_send_log(200, 2);
    h.drive.write(kLog, log);
    h.files.set_fault_injector([&](FileOp op, const fs::path& p) {
      return op == c.op && p.filename() == c.file ? c.err : 0;
    });
    const runtime::Failure f = harvest_failure(h, "NY");
    EXPECT_EQ(f.step(), c.step) << c.what;
    EXPECT_EQ(f.code(), c.code) << c.what;
    if (c.file != "TELDROP") {
      EXPECT_EQ(h.drive.read(kMaster), kOldMaster) << c.what;
    }
    EXPECT_EQ(h.drive.read(kLog), log) << c.what;
  }
}

// The old master that cannot be read for the sort: "could not open".
TEST(HarvestFaults, SortCannotOpenTheMaster) {
  testkit::Harness h;
  h.drive.write(kMaster, kOldMaster);
  h.drive.write(kLog, Send{}.line());
  int opens = 0;
  h.files.set_fault_injector([&](FileOp op, const fs::path& p) {
    return op == FileOp::open && p.filename() == "MASTER.FIL" && ++opens == 2 ? EIO : 0;
  });
  const runtime::Failure f = harvest_failure(h, "NY");
  EXPECT_EQ(f.step(), Step::sort_open_master);
  EXPECT_EQ(h.drive.read(kMaster), kOldMaster);
}

// A real full disk: the file size limit of a child process is just above
// the old master, so the new one cannot be written.
TEST(HarvestFaults, FileSizeLimitWhileTheNewMasterIsWritten) {
  testkit::Harness h;
  const std::string old = sample::make_master_file(2000, 4);
  h.drive.write(kMaster, old);
  const std::string log = sample::make_send_log(100, 8);
  ASSERT_LT(log.size() + 10, old.size());
  h.drive.write(kLog, log);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{old.size() + 10, old.size() + 10};
    setrlimit(RLIMIT_FSIZE, &limit);
    h.terminal.type("NY");
    try {
      tools::harvest::run(h.ctx);
    } catch (const runtime::Failure& f) {
      _exit(f.step() == Step::sort_write_master && f.code() == Code::disk_full ? 1 : 2);
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(h.drive.read(kMaster), old);
  EXPECT_EQ(h.drive.read(kLog), log);
}

// Killed at any file operation, the harvest leaves MASTER.FIL either as it
// was or complete, never in between; the log is never changed.
TEST(HarvestFaults, KilledAtAnyFileOperation) {
  const std::string log = sample::make_send_log(60, 6);
  std::string complete;
  {
    testkit::Harness h;
    h.drive.write(kMaster, kOldMaster);
    h.drive.write(kLog, log);
    run_harvest(h, 'N');
    complete = h.drive.read(kMaster);
  }
  ASSERT_NE(complete, kOldMaster);
  bool finished = false;
  int kills = 0;
  for (int k = 1; k < 1000 && !finished; ++k) {
    testkit::Harness h;
    h.drive.write(kMaster, kOldMaster);
    h.drive.write(kLog, log);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int ops = 0;
      h.files.set_fault_injector([&](FileOp, const fs::path&) {
        if (++ops == k) raise(SIGKILL);
        return 0;
      });
      h.terminal.type("NY");
      try {
        tools::harvest::run(h.ctx);
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string now = h.drive.read(kMaster);
    EXPECT_TRUE(now == kOldMaster || now == complete) << "killed at operation " << k;
    EXPECT_EQ(h.drive.read(kLog), log);
    if (WIFSIGNALED(status)) {
      ++kills;
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(now, complete);
      finished = true;
    }
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(kills, 10);
}

}  // namespace
