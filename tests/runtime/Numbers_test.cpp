// Number form, number text and the text-to-number rule.
#include "runtime/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A sign position, the digits and one space; number text drops the space.
TEST(NumberForm, SignDigitsSpace) {
  // The last case is the most negative long long, whose magnitude has no positive long long, so
  // its digits must still come out whole.
  const std::vector<std::pair<long long, std::string>> cases = {
      {5, " 5 "},
      {-12, "-12 "},
      {0, " 0 "},
      {100000, " 100000 "},
      {-9223372036854775807LL - 1, "-9223372036854775808 "},
  };
  for (const auto& [n, form] : cases) {
    EXPECT_EQ(runtime::number_form(n), form);
    // Number text is the form without its trailing space only; the sign position stays, so 5 gives
    // " 5".
    EXPECT_EQ(runtime::number_text(n), form.substr(0, form.size() - 1));
  }
}

// The text-to-number rule: what is read, what stops it, and how far it read.
TEST(NumericValue, Table) {
  struct Case {
    std::string text;
    double value;
    // How many characters numeric_value reports it read, leading whitespace included: "  x" reads
    // nothing yet reports 2.
    std::size_t consumed;
  };
  // An exponent without digits is not read ("1E+" stops after 1); a bare "&" reads octal up to a
  // non-octal digit; hex keeps a signed 16-bit value ("&H12345" gives 0x2345, "&HFFFF" gives -1).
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
    // Seeded with 99 so a call that leaves the count unset fails the check.
    std::size_t consumed = 99;
    EXPECT_EQ(runtime::numeric_value(c.text, &consumed), c.value) << '"' << c.text << '"';
    EXPECT_EQ(consumed, c.consumed) << '"' << c.text << '"';
  }
  // The count argument may be left out; reading stops at the '-', giving 476.
  EXPECT_EQ(runtime::numeric_value("476-0100"), 476);
}

}  // namespace
