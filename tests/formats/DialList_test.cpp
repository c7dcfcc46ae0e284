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

// What the writer writes, the reader gives back: names without their
// padding, numbers up to their NUL, the class bytes; the empty list too.
TEST_F(DialListTest, ReaderGivesBackWhatTheWriterWrote) {
  const std::vector<formats::DialEntry> entries = {
      {'1', "NAME", "555-0100"},
      {'2', "Jones Printing", "1-276-476-0100"},
      {'2', std::string(42, 'N'), std::string(41, '9')},
      {'1', "", ""},
      {'1', "  lead spaces", "-5550104"},
  };
  writer.create(kList, Step::dialgen_create_list);
  for (const auto& e : entries) writer.add(e.class_byte, e.name, e.number);
  writer.finish(Step::dialgen_close_list);
  const formats::DialListContents read = formats::read_dial_list(h.drive.read(kFile));
  EXPECT_EQ(read.problem, "");
  EXPECT_EQ(read.entries, entries);

  const formats::DialListContents empty = formats::read_dial_list(write_list({}));
  EXPECT_EQ(empty.problem, "");
  EXPECT_TRUE(empty.entries.empty());
}

// A list cut short anywhere, or with a byte out of the layout, names the
// entry that breaks it and keeps the entries before it.
TEST_F(DialListTest, ReaderRefusesCutAndBrokenLists) {
  const std::string whole = write_list({{"A", "555-0100"}, {"B", "555-0101"}, {"C", "555-0102"}});
  const auto with = [&whole](std::size_t at, char byte) {
    std::string s = whole;
    s[at] = byte;
    return s;
  };
  struct Case {
    std::string bytes;
    std::size_t bad_entry;
    std::string problem;
  };
  const Case cases[] = {
      {"", 0, "the file is empty (an empty list is the end marker alone)"},
      {whole.substr(0, 348), 2, "the list is cut short: no end marker after it"},
      {whole.substr(0, 400), 3, "the list is cut short: it ends inside this entry"},
      {whole.substr(0, 44), 1, "the list is cut short: it ends inside this entry"},
      {whole + "x", 4, "bytes follow the end marker"},
      {with(174, 'x'), 2, "its first byte is not NUL"},
      {with(175, '3'), 2, "its class byte is not 1 or 2"},
      {with(174 + 44, ' '), 2, "its name is not ended by NUL"},
      {with(174 + 53, ' '), 2, "its number is not ended by NUL"},
      {with(174 + 60, '\0'), 2, "its number field is not padded with spaces"},
      {with(174 + 100, 'x'), 2, "its blank field is not blank"},
      {with(174 + 150, 'x'), 2, "its trailer is neither spaces nor the end marker"},
      {whole.substr(0, 174 + 129) + whole.substr(3 * 174 - 45), 0, ""},  // two entries, whole
  };
  for (const Case& c : cases) {
    const formats::DialListContents read = formats::read_dial_list(c.bytes);
    EXPECT_EQ(read.problem, c.problem) << c.bytes.size();
    EXPECT_EQ(read.bad_entry, c.bad_entry) << c.problem;
    const std::size_t before = c.problem.empty() ? 2 : (c.bad_entry > 0 ? c.bad_entry - 1 : 0);
    EXPECT_EQ(read.entries.size(), before) << c.problem;
  }
  // The end marker in an earlier entry's place.
  std::string early = whole;
  early.replace(129, 45, whole.substr(whole.size() - 45));
  EXPECT_EQ(formats::read_dial_list(early).problem, "the end marker stands before the last entry");
}

}  // namespace
