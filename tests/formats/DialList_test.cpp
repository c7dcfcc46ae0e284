#include "formats/DialList.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ScratchDrive.h"

namespace {

using formats::DialListWriter;
using runtime::Step;

constexpr std::string_view kList = "C:\\TELDROP\\FAXPHONE.LST";
constexpr std::string_view kFile = "TELDROP/FAXPHONE.LST";

struct DialListTest : ::testing::Test {
  testkit::DriveFiles h;
  DialListWriter writer{h.files, 1, Step::dialgen_write_entry};

  // Write the given entries (class byte '1', name NAME unless given) and close.
  std::string write_list(std::initializer_list<std::pair<std::string, std::string>> entries) {
    writer.create(kList, Step::dialgen_create_list);
    for (const auto& [name, number] : entries) writer.add('1', name, number);
    writer.finish(Step::dialgen_close_list);
    return h.drive.read(kFile);
  }
};

std::string spaces(std::size_t n) {
  return std::string(n, ' ');
}
std::string nuls(std::size_t n) {
  return std::string(n, '\0');
}

// One entry is 174 bytes in the fixed field layout, ending with the end
// marker: 41 spaces and four NULs.
TEST_F(DialListTest, OneEntryIsTheFullLayoutWithEndMarker) {
  std::string f = write_list({{"NAME", "276-476-0000"}});
  std::string expected = nuls(1) + "1" + "NAME" + spaces(38) + nuls(1) + "276-476-0000" + nuls(1) +
                         spaces(29) + spaces(42) + spaces(41) + nuls(4);
  ASSERT_EQ(f.size(), 174u);
  EXPECT_EQ(f, expected);
  EXPECT_EQ(f.substr(129, 41), spaces(41));
  EXPECT_EQ(f.substr(170), nuls(4));
}

// Every entry but the last ends with 45 spaces; only the file's last four
// bytes are NUL trailer bytes.
TEST_F(DialListTest, EarlierEntriesEndWithFortyFiveSpaces) {
  std::string f = write_list({{"A", "1"}, {"B", "2"}});
  ASSERT_EQ(f.size(), 348u);
  EXPECT_EQ(f.substr(129, 45), spaces(45));
  EXPECT_EQ(f.substr(174 + 129, 41), spaces(41));
  EXPECT_EQ(f.substr(344), nuls(4));
  EXPECT_EQ(f.substr(174, 2), nuls(1) + "1");
}

// A list with no entries is the end marker alone: 45 bytes.
TEST_F(DialListTest, EmptyListIsTheEndMarkerAlone) {
  EXPECT_EQ(write_list({}), spaces(41) + nuls(4));
}

// A 41-character number is followed directly by its NUL, with no padding
// before the blank field; an empty number is a NUL and 41 spaces.
TEST_F(DialListTest, NumberFieldLimits) {
  const std::string n41(41, '7');
  std::string f = write_list({{"NAME", n41}, {"NAME", ""}});
  EXPECT_EQ(f.substr(45, 41), n41);
  EXPECT_EQ(f[86], '\0');
  EXPECT_EQ(f.substr(87, 42), spaces(42));
  EXPECT_EQ(f.substr(174 + 45, 42), nuls(1) + spaces(41));
}

// A 42-character name fills its field; the terminator NUL follows directly.
TEST_F(DialListTest, FortyTwoCharacterNameFillsTheField) {
  const std::string n42(42, 'N');
  std::string f = write_list({{n42, "5551234"}});
  EXPECT_EQ(f.substr(2, 42), n42);
  EXPECT_EQ(f[44], '\0');
  EXPECT_EQ(f.substr(45, 8), "5551234" + nuls(1));
}

// An entry body is the entry without its trailer; the class byte is its
// second byte.
TEST_F(DialListTest, EntryBodyIsTheEntryBeforeItsTrailer) {
  std::string whole = write_list({{"X", "12"}, {"Y", "34"}});
  EXPECT_EQ(formats::dial_entry_body('1', "X", "12"), whole.substr(0, 129));
  EXPECT_EQ(formats::dial_entry_body('2', "X", "12"),
            whole.substr(0, 1) + "2" + whole.substr(2, 127));
}

// Ordinary names and numbers never put a CR, LF or Ctrl-Z in the file, and
// a new list replaces a longer earlier one completely.
TEST_F(DialListTest, NoLineEndsAndEarlierFileReplaced) {
  h.drive.write(kFile, std::string(1000, '\x1a'));
  std::string f = write_list({{"ACME Fax", "1-800-555-0100"}, {"NAME", "276-476-0001"}});
  EXPECT_EQ(f.size(), 348u);
  EXPECT_EQ(f.find_first_of(std::string("\r\n\x1a", 3)), std::string::npos);
}

// Creating the list where C:\TELDROP is missing fails with the caller's step.
TEST(DialListCreate, MissingDirectoryFailsWithTheGivenStep) {
  testkit::DriveFiles h(false);
  DialListWriter writer(h.files, 1, Step::tconv_write_entry);
  try {
    writer.create(kList, Step::tconv_create_list);
    FAIL() << "no failure";
  } catch (const runtime::Failure& f) {
    EXPECT_EQ(f.step(), Step::tconv_create_list);
  }
}

}  // namespace
