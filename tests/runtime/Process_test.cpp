#include "runtime/Process.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using runtime::run_process;

// Output, error and exit status are collected apart; a signal's end is
// 128 + its number; standard input is empty.
TEST(Process, CollectsOutputErrorAndStatus) {
  const runtime::ProcessResult r = run_process({"sh", "-c", "echo out; echo err >&2; exit 3"});
  EXPECT_EQ(r.start_error, 0);
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "err\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(run_process({"sh", "-c", "kill -TERM $$"}).status, 128 + 15);
  const runtime::ProcessResult cat = run_process({"cat"});
  EXPECT_EQ(cat.status, 0);
  EXPECT_EQ(cat.out, "");
}

// Every argument reaches the program as it is: no shell sees it.
TEST(Process, ArgumentsAreNeverInterpreted) {
  const std::vector<std::string> words = {"-n", "; touch /tmp/teldrop-never", "$(id)", "'\"", "a b",
                                          ""};
  std::vector<std::string> argv = {"printf", "[%s]\n"};
  argv.insert(argv.end(), words.begin(), words.end());
  std::string expected;
  for (const std::string& w : words) expected += "[" + w + "]\n";
  EXPECT_EQ(run_process(argv).out, expected);
}

// A program that cannot be run is told apart from one that failed.
TEST(Process, MissingProgram) {
  const runtime::ProcessResult r = run_process({"teldrop-no-such-program", "x"});
  EXPECT_EQ(r.start_error, ENOENT);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(run_process({"/nonexistent/dir/prog"}).start_error, ENOENT);
  EXPECT_EQ(run_process({"/"}).start_error, EACCES);
}

// Much output on both pipes at once does not stall the program.
TEST(Process, LargeOutputOnBothPipes) {
  const runtime::ProcessResult r =
      run_process({"sh", "-c", "head -c 3000000 /dev/zero; head -c 2000000 /dev/zero >&2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.size(), 3000000u);
  EXPECT_EQ(r.err.size(), 2000000u);
}

}  // namespace
