#include "tools/dialgen/AnswerFields.h"

#include <gtest/gtest.h>

#include <string>

namespace tools::dialgen {
namespace {

// A text field skips leading blanks, honours double quotes, runs to a comma
// otherwise (keeping trailing spaces) and moves past one comma.
TEST(TextField, TakesOneFieldAndMovesOn) {
  struct Case {
    std::string line;
    std::string field;
    std::size_t pos_after;
  };
  const Case cases[] = {
      {"  ab, cd", "ab", 5},  {"\"a,b\" x", "a,b", 6},  // the rest starts at the x
      {"ab  ", "ab  ", 4},                              // trailing spaces stay
      {"\"abc", "abc", 4},                              // no closing quote: to the end
      {"\"a\" , b", "a", 5},                            // blanks and one comma after the quote
      {"\"\",x", "", 3},      {"", "", 0},
      {"   ", "", 3},         {",x", "", 1},
      {"\t\nab,", "ab", 5},   // tabs and line feeds are skipped too
      {"a\"b,c", "a\"b", 4},  // a quote inside a field is a character
      {" a b ,c", "a b ", 6},
  };
  for (const Case& c : cases) {
    std::size_t pos = 0;
    EXPECT_EQ(text_field(c.line, pos), c.field) << "line [" << c.line << "]";
    EXPECT_EQ(pos, c.pos_after) << "line [" << c.line << "]";
  }
}

// Consecutive fields come out one by one; past the end they are empty.
TEST(TextField, ReadsSuccessiveFields) {
  const std::string line = "one, \"two, too\" ,three  ";
  std::size_t pos = 0;
  EXPECT_EQ(text_field(line, pos), "one");
  EXPECT_EQ(text_field(line, pos), "two, too");
  EXPECT_EQ(text_field(line, pos), "three  ");
  EXPECT_EQ(pos, line.size());
  EXPECT_EQ(text_field(line, pos), "");
  EXPECT_EQ(pos, line.size());
  pos = 100;  // a position beyond the line is the end
  EXPECT_EQ(text_field(line, pos), "");
  EXPECT_EQ(pos, line.size());
}

// A number field reads the longest beginning that is a number; anything
// else gives 0 without failing.
TEST(NumberField, TakesTheLongestNumberBeginning) {
  struct Case {
    std::string line;
    double value;
    std::size_t pos_after;
  };
  const Case cases[] = {
      {"12abc", 12, 2},  {"abc", 0, 0}, {" -3.5", -3.5, 5}, {"1E2", 100, 3}, {"5, 6", 5, 2},
      {"  7  ,8", 7, 6}, {"", 0, 0},    {"&H10", 16, 4},    {"1 2", 1, 2},  // a space ends the
                                                                            // number
  };
  for (const Case& c : cases) {
    std::size_t pos = 0;
    EXPECT_DOUBLE_EQ(number_field(c.line, pos), c.value) << "line [" << c.line << "]";
    EXPECT_EQ(pos, c.pos_after) << "line [" << c.line << "]";
  }
  const std::string two = "5, 6";
  std::size_t pos = 0;
  number_field(two, pos);
  EXPECT_DOUBLE_EQ(number_field(two, pos), 6);
}

}  // namespace
}  // namespace tools::dialgen
