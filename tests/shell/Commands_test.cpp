// The command front end run in-process: a break request or an end signal
// during a tool's output ends the command with 128 + the signal, nothing on
// standard output and the files as they were.
#include "shell/Commands.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sample/SampleData.h"
#include "support/ScratchDrive.h"

namespace {

TEST(Commands, BreakOrEndSignalDuringOutputEndsTheCommand) {
  struct Case {
    const char* what;
    bool take_break;
    int signal;
    int status;
  };
  for (const Case& c : {Case{"Ctrl-C", true, 0, 130}, Case{"SIGTERM", false, 15, 143}}) {
    SCOPED_TRACE(c.what);
    testkit::ScratchDrive d;
    d.write("TELDROP/MASTER.FIL", sample::make_master_file(50, 1));
    d.write("TELDROP/FAXPHONE.LST", "earlier list");
    const shell::Args args = shell::parse_args({"convert-master"}, d.root());
    ASSERT_TRUE(args.error.empty()) << args.error;
    // The request comes once, after the command has started its output.
    int looks = 0;
    const shell::SignalHooks hooks{
        .take_break = [&] { return c.take_break && ++looks == 3; },
        .take_end_signal = [&] { return !c.take_break && ++looks == 3 ? c.signal : 0; }};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(shell::run_command(args, hooks, out, err), c.status);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(d.read("TELDROP/FAXPHONE.LST"), "earlier list");
  }
}

}  // namespace
