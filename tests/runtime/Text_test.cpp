// The text helpers: visible control characters, date and time texts.
#include "runtime/Text.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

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

// Control characters, DEL, C1 controls and bytes that are not UTF-8 become
// visible escapes; printable UTF-8 and backslashes stay.
TEST(Text, Visible) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"/srv/fax", "/srv/fax"},
      {"C:\\TELDROP", "C:\\TELDROP"},
      {"a\x1b]2;owned\x07"
       "b",
       "a\\e]2;owned\\ab"},
      {"two\nlines\r\t", "two\\nlines\\r\\t"},
      {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7F"},
      {"M\xc3\xbcller \xe2\x82\xac \xf0\x9f\x93\xa0",
       "M\xc3\xbcller \xe2\x82\xac \xf0\x9f\x93\xa0"},
      {"csi\xc2\x9b"
       "2J",
       "csi\\xC2\\x9B2J"},  // U+009B, a C1 control
      {"raw\x9b"
       "2J",
       "raw\\x9B2J"},                             // the same as one byte
      {"cut\xc3", "cut\\xC3"},                    // a character cut short
      {"long\xc0\xaf", "long\\xC0\\xAF"},         // an overlong form
      {"sur\xed\xa0\x80", "sur\\xED\\xA0\\x80"},  // a surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runtime::visible(c.text), c.shown) << c.shown;
  }
}

}  // namespace
