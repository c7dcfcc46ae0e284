#include "tools/dialgen/Generation.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "formats/DialList.h"
#include "support/Harness.h"
#include "support/HeadlessTerminal.h"
#include "tools/dialgen/DialGenerator.h"

namespace {

using console::make_attr;
using tools::dialgen::variable_digits;

constexpr const char* kFile = "TELDROP/FAXPHONE.LST";

// The bytes the generator must write for these dial numbers.
std::string expected_list(const std::vector<std::string>& numbers) {
  std::string out;
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    out += formats::dial_entry_body('1', "NAME", numbers[k]);
    out +=
        k + 1 < numbers.size() ? std::string(45, ' ') : std::string(41, ' ') + std::string(4, '\0');
  }
  return out;
}

// Answers for the dialogue, then Y at the closing prompt.
std::string answers(const std::string& fixed, const std::string& start, const std::string& last,
                    const std::string& inc) {
  return fixed + "\r" + start + "\r" + last + "\r" + inc + "\r";
}

// Digit width 1 to 5: zeros in front up to the width, never a cut; width 5
// is padded like the others.
TEST(VariableDigits, PaddingTable) {
  struct Case {
    std::int32_t running;
    int width;
    const char* digits;
  };
  const Case cases[] = {
      {7, 1, "7"},           {12, 1, "12"},   {7, 2, "07"},       {10, 2, "10"},
      {100, 2, "100"},       {7, 3, "007"},   {98, 3, "098"},     {1000, 3, "1000"},
      {7, 4, "0007"},        {0, 4, "0000"},  {999, 4, "0999"},   {10001, 4, "10001"},
      {0, 5, "00000"},       {1, 5, "00001"}, {1234, 5, "01234"}, {99999, 5, "99999"},
      {100009, 5, "100009"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(variable_digits(c.running, c.width), c.digits) << c.running << " width " << c.width;
  }
}

// One run of the generator: the dial numbers it must write.
struct RunCase {
  std::string keys;
  std::vector<std::string> numbers;
};

class Generation : public ::testing::TestWithParam<RunCase> {};

// The list holds exactly one entry per generated number, in order, ending
// with the end marker.
TEST_P(Generation, WritesTheList) {
  testkit::Harness h;
  h.terminal.type(GetParam().keys + "Y");
  tools::dialgen::run(h.ctx);
  EXPECT_EQ(h.drive.read(kFile), expected_list(GetParam().numbers));
  EXPECT_EQ(h.terminal.keys_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Generation,
    ::testing::Values(
        RunCase{answers("276-476-", "0000", "0009", "1"),
                {"276-476-0000", "276-476-0001", "276-476-0002", "276-476-0003", "276-476-0004",
                 "276-476-0005", "276-476-0006", "276-476-0007", "276-476-0008", "276-476-0009"}},
        RunCase{answers("276-476-", "0000", "0009", "2"),
                {"276-476-0000", "276-476-0002", "276-476-0004", "276-476-0006", "276-476-0008"}},
        RunCase{answers("276-476-", "0042", "0042", "1"), {"276-476-0042"}},
        RunCase{answers("27-", "5", "12", "1"),
                {"27-5", "27-6", "27-7", "27-8", "27-9", "27-10", "27-11", "27-12"}},
        RunCase{answers("27-", "098", "102", "1"),
                {"27-098", "27-099", "27-100", "27-101", "27-102"}},
        RunCase{answers("27-", "9998", "10001", "1"),
                {"27-9998", "27-9999", "27-10000", "27-10001"}},
        RunCase{answers("27-", "99990", "99999", "10"), {"27-99990"}},
        // Five-digit starting text: padded to five digits.
        RunCase{answers("27-", "00000", "00003", "1"),
                {"27-00000", "27-00001", "27-00002", "27-00003"}},
        RunCase{answers("27-", "01234", "1240", "3"), {"27-01234", "27-01237", "27-01240"}},
        // The last number typed need not be reached.
        RunCase{answers("27-", "1", "99", "10"),
                {"27-1", "27-11", "27-21", "27-31", "27-41", "27-51", "27-61", "27-71", "27-81",
                 "27-91"}}));

// The screen after a run: the summary, the last progress line at column 10
// of the progress row, and the closing texts, all yellow on blue.
TEST(GenerationScreen, SummaryProgressAndClosingTexts) {
  testkit::Harness h;
  h.terminal.type(answers("276-476-", "0000", "0009", "1") + "Y");
  tools::dialgen::run(h.ctx);
  const std::vector<std::string> expected = {
      "",
      "",
      "276-476-0000 IS THE STARTING NUMBER!",
      "276-476-0009 IS THE LAST NUMBER!",
      "",
      " 10  total dialing numbers!",
      "",
      "",
      "         Writing..........276-476-0009",
      "",
      "The program has now finished the job.  There is a file named",
      "'TELDROP\\FAXPHONE.LST' in your TELDROP Directory which should now be",
      "moved to your QL2FAX directory.",
      "",
      "GOOD LUCK!!",
      "",
      "Press 'Y' to Continue.",
  };
  for (int r = 1; r <= 25; ++r) {
    const std::string want = r <= static_cast<int>(expected.size()) ? expected[r - 1] : "";
    EXPECT_EQ(h.row(r), want) << "row " << r;
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(h.screen().at(r, c).attr, make_attr(console::yellow, console::blue))
          << r << "," << c;
    }
  }
  EXPECT_EQ(h.screen().cursor_row(), 18);
  EXPECT_EQ(h.terminal.bells(), 0);
}

// The summary shows the typed last number even when the increment stops
// short of it, and the count with two spaces before "total".
TEST(GenerationScreen, SummaryShowsTypedLastNumber) {
  testkit::Harness h;
  h.terminal.type(answers("276-476-", "0000", "0009", "2") + "Y");
  tools::dialgen::run(h.ctx);
  EXPECT_EQ(h.row(4), "276-476-0009 IS THE LAST NUMBER!");
  EXPECT_EQ(h.row(6), " 5  total dialing numbers!");
  EXPECT_EQ(h.row(9), "         Writing..........276-476-0008");
}

// The whole range 0 to 99999 step 10 counts 10000 entries in 32 bits.
TEST(GenerationScreen, LargeCountsUseThirtyTwoBits) {
  testkit::Harness h;
  h.terminal.type(answers("12-", "0", "99999", "10") + "Y");
  tools::dialgen::run(h.ctx);
  EXPECT_EQ(h.row(6), " 10000  total dialing numbers!");
  EXPECT_EQ(h.row(9), "         Writing..........12-99990");
  EXPECT_EQ(h.drive.read(kFile).size(), 10000u * 174u);
}

// A run replaces an earlier, longer list completely.
TEST(GenerationFile, ReplacesEarlierList) {
  testkit::Harness h;
  h.drive.write(kFile, std::string(5000, 'x'));
  h.terminal.type(answers("276-476-", "0000", "0000", "1") + "Y");
  tools::dialgen::run(h.ctx);
  EXPECT_EQ(h.drive.read(kFile), expected_list({"276-476-0000"}));
}

// Without C:\TELDROP, creating the list is the named failure; it escapes
// the tool after the summary, before any progress line.
TEST(GenerationFailure, MissingDirectoryIsTheNamedCreateFailure) {
  testkit::Harness h(false);
  h.terminal.type(answers("276-476-", "0000", "0009", "1") + "Y");
  try {
    tools::dialgen::run(h.ctx);
    FAIL() << "no failure";
  } catch (const runtime::Failure& f) {
    EXPECT_EQ(f.step(), runtime::Step::dialgen_create_list);
  }
  EXPECT_EQ(h.row(6), " 10  total dialing numbers!");
  EXPECT_EQ(h.row(9), "");
  EXPECT_FALSE(h.drive.exists("TELDROP"));
}

// A full disk while writing is a disk-full failure of the writing (or the
// closing) step; the earlier list stays as it was and nothing is left
// beside it.
TEST(GenerationFailure, FullDiskLeavesTheEarlierList) {
  testkit::Harness h;
  h.drive.write(kFile, "earlier list");
  constexpr rlim_t kLimit = 3 * 174 + 100;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{kLimit, kLimit};
    setrlimit(RLIMIT_FSIZE, &lim);
    int result[2] = {0, 0};
    h.terminal.type(answers("27-", "0", "9", "1") + "Y");
    try {
      tools::dialgen::run(h.ctx);
    } catch (const runtime::Failure& f) {
      result[0] = f.code_number();
      result[1] = f.step_number();
    } catch (...) {
      result[0] = -1;
    }
    (void)!write(fds[1], result, sizeof result);
    _exit(0);
  }
  close(fds[1]);
  int result[2] = {0, 0};
  ASSERT_EQ(read(fds[0], result, sizeof result), static_cast<ssize_t>(sizeof result));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(result[0], static_cast<int>(runtime::Code::disk_full));
  EXPECT_TRUE(result[1] == static_cast<int>(runtime::Step::dialgen_write_entry) ||
              result[1] == static_cast<int>(runtime::Step::dialgen_close_list))
      << result[1];
  EXPECT_EQ(h.drive.read(kFile), "earlier list");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.drive.path("TELDROP")),
                          std::filesystem::directory_iterator{}),
            2)  // FAXPHONE.LST and the drive lock
      << "new content left beside the list";
}

// Entry count: difference over increment, rounded down, plus one.
TEST(EntryCount, Table) {
  using tools::dialgen::Answers;
  struct Case {
    std::int32_t start, last, inc, count;
  };
  const Case cases[] = {{0, 9, 1, 10},         {0, 9, 2, 5},          {7, 7, 1, 1},
                        {99990, 99999, 10, 1}, {0, 99999, 1, 100000}, {0, 99999, 10, 10000}};
  for (const Case& c : cases) {
    Answers a;
    a.start = c.start;
    a.last = c.last;
    a.increment = c.inc;
    EXPECT_EQ(tools::dialgen::entry_count(a), c.count);
  }
}

}  // namespace
