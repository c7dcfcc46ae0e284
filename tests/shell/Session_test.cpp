// The session's one way out: the status however the body ended, every file
// closed (a whole file abandoned keeps its old content), and the drive let
// go while the program waits for a key with no file open.
#include "shell/Session.h"

#include <gtest/gtest.h>

#include <functional>

#include "formats/Paths.h"
#include "support/Harness.h"

namespace {

using runtime::Mode;
using runtime::Step;

// True when no process holds the drive's lock now.
bool drive_is_free(const testkit::Harness& h) {
  return !testkit::drive_locked(h.drive.path("TELDROP"));
}

TEST(Session, RunEndsWithTheStatusAndEveryFileClosed) {
  struct Case {
    const char* what;
    std::function<int()> end;
    int status;
  };
  const Case cases[] = {
      {"the body's status", [] { return 3; }, 3},
      {"the break request", []() -> int { throw runtime::ended_by_break(); }, 130},
      {"an end signal", []() -> int { throw runtime::ended_by_signal(15); }, 143},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::Harness h;
    h.drive.write("TELDROP/FAXPHONE.LST", "old list");
    const int status = h.session.run([&] {
      h.files.open(1, formats::kDialListFile, Mode::output, Step::dialgen_create_list);
      h.files.write(1, "unfinished", Step::dialgen_write_entry);
      return c.end();
    });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(h.drive.read("TELDROP/FAXPHONE.LST"), "old list");
    EXPECT_TRUE(drive_is_free(h));
  }
}

// The drive is held while a file is open and let go at a key wait with none
// open, so a colleague is never kept waiting by a screen.
TEST(Session, DriveIsLetGoAtAKeyWaitWithNoFileOpen) {
  testkit::Harness h;
  h.drive.write("TELDROP/MASTER.FIL", "x\r\n");
  h.files.open(1, formats::kMasterFile, Mode::input, Step::report_open_master);
  EXPECT_FALSE(drive_is_free(h));
  h.files.close(1, Step::report_close);
  h.terminal.type("k");
  h.con.wait_key();
  EXPECT_TRUE(drive_is_free(h));
}

}  // namespace
