#include "tools/harvest/MasterSort.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "HarvestKit.h"

namespace {

using namespace harvest_test;

// On random old and new lines (prefixes, letter case, high bytes, empty
// lines, many repeats; the old ones sorted or not) the result is what a
// std::set of the non-empty lines gives.
TEST(MasterSort, MatchesASetOnRandomInput) {
  std::mt19937 gen(42);
  const std::string alphabet = std::string("aAb-.0 9:,") + "\x80\xff";
  auto random_lines = [&](std::size_t n) {
    std::vector<std::string> lines(n);
    for (std::string& l : lines) {
      l.resize(gen() % 6);
      for (char& c : l) c = alphabet[gen() % alphabet.size()];
    }
    return lines;
  };
  for (int round = 0; round < 100; ++round) {
    std::vector<std::string> old_lines = random_lines(gen() % 400);
    const std::vector<std::string> new_lines = random_lines(gen() % 400);
    if (round % 2) std::sort(old_lines.begin(), old_lines.end());
    std::set<std::string> reference(old_lines.begin(), old_lines.end());
    reference.insert(new_lines.begin(), new_lines.end());
    reference.erase("");
    EXPECT_EQ(tools::harvest::merge_distinct(old_lines, new_lines),
              std::vector<std::string>(reference.begin(), reference.end()));
  }
}

// Byte order: a prefix first, "-" and "." before digits before letters,
// upper case before lower case, bytes above 127 last.
TEST(MasterSort, ByteOrder) {
  EXPECT_EQ(tools::harvest::merge_distinct({"a", "\xe9", "AB"}, {"A", "1", ".", "-", "b", "b", ""}),
            (std::vector<std::string>{"-", ".", "1", "A", "AB", "a", "b", "\xe9"}));
}

// The stage on an old master alone (append, empty log): the order and the
// screen texts of the examples c,a,b / a,b,a / b,b,b / one line / empty.
TEST(MasterSort, StageExamples) {
  struct Case {
    std::string old, result;
    long count;
  };
  const Case cases[] = {
      {"c\r\na\r\nb\r\n", "a\r\nb\r\nc\r\n", 3},
      {"a\r\nb\r\na\r\n", "a\r\nb\r\n", 2},
      {"b\r\nb\r\nb\r\n", "b\r\n", 1},
      {"one line\r\n", "one line\r\n", 1},
      {"", "", 0},
      {"\r\n\r\n", "", 0},
      {"no line end", "no line end\r\n", 1},
  };
  for (const Case& c : cases) {
    testkit::Harness h;
    h.drive.write(kMaster, c.old);
    h.terminal.type("Y");
    tools::harvest::sort_master(h.ctx, tools::harvest::MasterChoice::add_to_old, {});
    EXPECT_EQ(h.drive.read(kMaster), c.result) << c.old;
    EXPECT_EQ(h.row(2), "....Sorting...........COMPLETE!");
    EXPECT_EQ(h.row(4), ".....Deleting Duplicates!.......");
    EXPECT_EQ(h.row(6), ".....FINISHED updating MASTER.FIL!.......");
    EXPECT_EQ(h.row(8), "..MASTER.FIL contains  " + std::to_string(c.count) + "  records..");
    EXPECT_EQ(h.row(10), "Press 'Y' to Continue.");
    EXPECT_EQ(h.terminal.bells(), 1);
    EXPECT_FALSE(h.drive.exists("TELDROP/WORKS.FIL"));
  }
}

// A master file found under a lower-case name is replaced under that name.
TEST(MasterSort, ReplacesTheFileTheLookupFinds) {
  testkit::Harness h;
  h.drive.write("TELDROP/master.fil", "b\r\na\r\n");
  h.terminal.type("Y");
  tools::harvest::sort_master(h.ctx, tools::harvest::MasterChoice::add_to_old, {"c"});
  EXPECT_EQ(h.drive.read("TELDROP/master.fil"), "a\r\nb\r\nc\r\n");
  EXPECT_FALSE(std::filesystem::exists(h.drive.path("TELDROP/MASTER.FIL")));
}

}  // namespace
