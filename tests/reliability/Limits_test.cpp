// Past the old 16-bit limit. Every counter that counted records or lines in
// 16 bits (the harvest's read and found counts and the master's line
// counts, the report's page and record numbers) is 32-bit, and the list
// tools count nothing in 16 bits: so 32768 and more records or lines give
// the right file and the right count, never an overflow and never a wrong
// file. (The report's and the harvest's counts past 32767 are covered with
// their tools; these are the rest.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "runtime/Numbers.h"
#include "sample/SampleData.h"
#include "shell/Program.h"
#include "support/Harness.h"
#include "support/HeadlessTerminal.h"

namespace {

constexpr std::size_t kPast16Bit = 33000;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// Run the program on scripted keys until it waits for one.
void run_until_waiting(testkit::Harness& h, const std::string& keys) {
  h.terminal.type(keys);
  EXPECT_THROW(h.session.run_menu(), testkit::ScriptExhausted);
  h.files.close_all();
}

// A harvest adding to a master of 33000 lines sorts them all and counts
// them right: every old line is kept, the new master is sorted and distinct.
TEST(PastSixteenBits, HarvestIntoAMasterOf33000Lines) {
  testkit::Harness h;
  const std::string old = sample::make_master_file(kPast16Bit, 21);
  h.drive.write("TELDROP/MASTER.FIL", old);
  h.drive.write("QL2FAX/FAXSEND.LOG", sample::make_send_log(200, 22));
  run_until_waiting(h, "2N");
  const std::vector<std::string> now = lines_of(h.drive.read("TELDROP/MASTER.FIL"));
  ASSERT_GT(now.size(), kPast16Bit);
  EXPECT_TRUE(std::is_sorted(now.begin(), now.end()));
  EXPECT_EQ(std::set<std::string>(now.begin(), now.end()).size(), now.size());
  const std::set<std::string> kept(now.begin(), now.end());
  for (const std::string& line : lines_of(old)) ASSERT_TRUE(kept.count(line)) << line;
  bool shown = false;
  for (int r = 1; r <= console::kRows; ++r) {
    shown |= h.row(r) == "..MASTER.FIL contains " +
                             runtime::number_form(static_cast<long long>(now.size())) +
                             " records..";
  }
  EXPECT_TRUE(shown) << "the count of " << now.size() << " lines";
}

// The master list converter over 33000 lines writes one entry per run of
// lines with the same FAX #, every one of them.
TEST(PastSixteenBits, MasterListConverterOver33000Lines) {
  testkit::Harness h;
  // 33000 numbers, each sent twice (the second line is dropped).
  std::string master;
  for (std::size_t i = 0; i < kPast16Bit; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%03zu-%04zu", 200 + i / 10000, i % 10000);
    master += std::string(number) + ",03 07 1991,14:05:09,96,ID,00:45,O,NAME,AD1\r\n";
    master += std::string(number) + ",04 07 1991,14:05:09,96,ID,00:45,O,NAME,AD1\r\n";
  }
  h.drive.write("TELDROP/MASTER.FIL", master);
  const std::size_t runs = kPast16Bit;
  run_until_waiting(h, "3");
  const std::string list = h.drive.read("TELDROP/FAXPHONE.LST");
  EXPECT_EQ(list.size(), runs * 174);
  EXPECT_EQ(list.substr(list.size() - 4), std::string(4, '\0'));
}

// The typed list converter over 33000 records writes 33000 entries.
TEST(PastSixteenBits, TypedListConverterOver33000Records) {
  testkit::Harness h;
  h.drive.write("TELDROP/TYPED.LST", sample::make_typed_list(kPast16Bit, 24));
  run_until_waiting(h, "4Y");
  const std::string list = h.drive.read("TELDROP/FAXPHONE.LST");
  EXPECT_EQ(list.size(), kPast16Bit * 174);
  EXPECT_EQ(list.substr(list.size() - 4), std::string(4, '\0'));
}

}  // namespace
