// Number form, number text, the text-to-number rule and 16-bit rounding.
#include "runtime/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using runtime::Failure;
using runtime::Step;

constexpr Step kStep = Step::dialgen_dialogue;

// A sign position, the digits and one space; number text drops the space.
TEST(NumberForm, SignDigitsSpace) {
  const std::vector<std::pair<long long, std::string>> cases = {
      {5, " 5 "},
      {-12, "-12 "},
      {0, " 0 "},
      {100000, " 100000 "},
      {-9223372036854775807LL - 1, "-9223372036854775808 "},
  };
  for (const auto& [n, form] : cases) {
    EXPECT_EQ(runtime::number_form(n), form);
    EXPECT_EQ(runtime::number_text(n), form.substr(0, form.size() - 1));
  }
}

// The text-to-number rule: what is read, what stops it, and how far it read.
TEST(NumericValue, Table) {
  struct Case {
    std::string text;
    double value;
    std::size_t consumed;
  };
  const std::vector<Case> cases = {
      {"12abc", 12, 2},
      {"abc", 0, 0},
      {" -3.5", -3.5, 5},
      {"1E2", 100, 3},
      {"1D2", 100, 3},
      {"1e+2", 100, 4},
      {"2.5d-1", 0.25, 6},
      {"1E", 1, 1},
      {"1E+", 1, 1},
      {"1Ex", 1, 1},
      {"\t\n 7", 7, 4},
      {"+8", 8, 2},
      {"1 2", 1, 1},
      {".5", 0.5, 2},
      {"5.", 5, 2},
      {"1.5.3", 1.5, 3},
      {"-", 0, 0},
      {".", 0, 0},
      {"", 0, 0},
      {"  x", 0, 2},
      {"007", 7, 3},
      {"&HFF", 255, 4},
      {"&hff", 255, 4},
      {"&HFFFF", -1, 6},
      {"&H8000", -32768, 6},
      {"&O17", 15, 4},
      {"&Q17", 15, 4},
      {"&17", 15, 3},
      {"&18", 1, 2},
      {"&B101", 5, 5},
      {"&B102", 2, 4},
      {"&H", 0, 0},
      {"&HG", 0, 0},
      {"&H12345", 0x2345, 7},
      {"-&H1", 0, 0},
      {"1e400", HUGE_VAL, 5},
      {"-1e400", -HUGE_VAL, 6},
      {"1e-400", 0, 6},
      {"0e999999", 0, 8},
  };
  for (const Case& c : cases) {
    std::size_t consumed = 99;
    EXPECT_EQ(runtime::numeric_value(c.text, &consumed), c.value) << '"' << c.text << '"';
    EXPECT_EQ(consumed, c.consumed) << '"' << c.text << '"';
  }
  EXPECT_EQ(runtime::numeric_value("476-0100"), 476);
}

// Rounding into 16 bits: a half goes to the even neighbour; outside the
// range is an overflow (6) with the caller's step.
TEST(ToInt16, HalfToEvenAndOverflow) {
  const std::vector<std::pair<double, int>> cases = {
      {2.5, 2},         {3.5, 4},           {-2.5, -2},  {-3.5, -4},     {0.5, 0},
      {1.5, 2},         {2.4999, 2},        {2.5001, 3}, {32767, 32767}, {32767.4, 32767},
      {-32768, -32768}, {-32768.5, -32768}, {-0.4, 0},
  };
  for (auto [value, expected] : cases)
    EXPECT_EQ(runtime::to_int16(value, kStep), expected) << value;
  const double inf = HUGE_VAL;
  for (double bad : {32767.5, 32768.0, -32768.6, -40000.0, 1e300, inf, -inf, std::nan("")}) {
    try {
      runtime::to_int16(bad, kStep);
      ADD_FAILURE() << bad << " did not overflow";
    } catch (const Failure& f) {
      EXPECT_EQ(f.code_number(), 6);
      EXPECT_EQ(f.step(), kStep);
    }
  }
}

// 16-bit addition fails with 6 exactly when the sum leaves the range.
TEST(AddInt16, OverflowAtTheEdges) {
  EXPECT_EQ(runtime::add_int16(32766, 1, kStep), 32767);
  EXPECT_EQ(runtime::add_int16(-32767, -1, kStep), -32768);
  for (auto [a, b] : {std::pair<int, int>{32767, 1}, {-32768, -1}, {20000, 20000}}) {
    try {
      runtime::add_int16(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), kStep);
      ADD_FAILURE() << a << "+" << b;
    } catch (const Failure& f) {
      EXPECT_EQ(f.code_number(), 6);
    }
  }
}

}  // namespace
