// Text operations with their failures, byte-value comparison, and the date
// and time texts.
#include "runtime/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using runtime::Failure;
using runtime::Step;

constexpr Step kStep = Step::text_operation;

int code_of(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Failure& f) {
    EXPECT_EQ(f.step(), kStep);
    return f.code_number();
  }
  return 0;
}

// Joining up to 32767 characters works; one more is code 15.
TEST(Text, JoinLimit) {
  EXPECT_EQ(runtime::join("AB", "CD", kStep), "ABCD");
  EXPECT_EQ(runtime::join(std::string(32766, 'a'), "b", kStep).size(), 32767u);
  EXPECT_EQ(code_of([] { runtime::join(std::string(32767, 'a'), "b", kStep); }), 15);
}

// Left, right, mid and overwrite: lengths beyond the text, and code 5.
TEST(Text, PiecesAndTheirFailures) {
  EXPECT_EQ(runtime::left("HELLO", 2, kStep), "HE");
  EXPECT_EQ(runtime::left("HELLO", 9, kStep), "HELLO");
  EXPECT_EQ(runtime::left("HELLO", 0, kStep), "");
  EXPECT_EQ(runtime::right("HELLO", 2, kStep), "LO");
  EXPECT_EQ(runtime::right("HELLO", 9, kStep), "HELLO");
  EXPECT_EQ(runtime::mid("HELLO", 2, 3, kStep), "ELL");
  EXPECT_EQ(runtime::mid("HELLO", 4, 9, kStep), "LO");
  EXPECT_EQ(runtime::mid("HELLO", 6, 1, kStep), "");
  EXPECT_EQ(runtime::mid("HELLO", 1, 0, kStep), "");

  std::string s = "ABCDEFGH";
  runtime::overwrite(s, 7, "xyz", 3, kStep);
  EXPECT_EQ(s, "ABCDEFxy");
  runtime::overwrite(s, 2, "12345", 2, kStep);
  EXPECT_EQ(s, "A12DEFxy");
  runtime::overwrite(s, 9, "z", 1, kStep);
  EXPECT_EQ(s, "A12DEFxy");

  EXPECT_EQ(runtime::spaces(3), "   ");
  EXPECT_EQ(runtime::spaces(0), "");
  EXPECT_EQ(runtime::character(200, kStep), "\xC8");
  EXPECT_EQ(runtime::code_of("\xC8x", kStep), 200);

  const std::vector<std::function<void()>> illegal = {
      [] { runtime::left("A", -1, kStep); },
      [] { runtime::right("A", -1, kStep); },
      [] { runtime::mid("A", 0, 1, kStep); },
      [] { runtime::mid("A", 1, -1, kStep); },
      [] {
        std::string t = "A";
        runtime::overwrite(t, 0, "B", 1, kStep);
      },
      [] {
        std::string t = "A";
        runtime::overwrite(t, 1, "B", -1, kStep);
      },
      [] { runtime::character(256, kStep); },
      [] { runtime::character(-1, kStep); },
      [] { runtime::code_of("", kStep); },
  };
  for (const auto& fn : illegal) EXPECT_EQ(code_of(fn), 5);
}

// Byte values decide, a prefix is smaller, case matters.
TEST(Text, CompareOnByteValues) {
  struct Case {
    std::string a, b;
    int sign;
  };
  const std::vector<Case> cases = {
      {"A", "AB", -1},    {"Z", "a", -1}, {"1", "-", 1},    {"abc", "abc", 0},
      {"", "", 0},        {"", "A", -1},  {"\xC8", "z", 1}, {std::string("a\0b", 3), "a", 1},
      {"ABC ", "ABC", 1},
  };
  for (const Case& c : cases) {
    int r = runtime::compare(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    int back = runtime::compare(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
  }
}

// Date and time texts with two-digit fields and a four-digit year.
TEST(Text, DateAndTime) {
  std::tm t{};
  t.tm_year = 1991 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 14;
  t.tm_min = 5;
  t.tm_sec = 9;
  EXPECT_EQ(runtime::date_text(t), "03-07-1991");
  EXPECT_EQ(runtime::time_text(t), "14:05:09");
  t.tm_hour = 0;
  t.tm_year = 2024 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 31;
  EXPECT_EQ(runtime::date_text(t), "12-31-2024");
  EXPECT_EQ(runtime::time_text(t), "00:05:09");
}

}  // namespace
