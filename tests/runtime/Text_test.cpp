// The date and time texts.
#include "runtime/Text.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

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
