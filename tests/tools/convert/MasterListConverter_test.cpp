#include "tools/convert/MasterListConverter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Harness.h"
#include "tools/convert/ListBytes.h"

namespace {

using convert_test::complete_list;
using convert_test::Entry;
using convert_test::failure_of;
using runtime::Code;
using runtime::Step;

// One MASTER.FIL line with CR LF; only FAX #, FAX ID and NAME matter here.
std::string line(const std::string& fax, const std::string& fax_id, const std::string& name,
                 const std::string& date = "03 07 1991") {
  return fax + "," + date + ",14:05:09,96," + fax_id + ",00:45,O," + name + ",AD1\r\n";
}

std::string run(testkit::Harness& h, const std::string& master) {
  h.drive.write("TELDROP/MASTER.FIL", master);
  h.terminal.type("Y");
  tools::convert::run_master(h.ctx);
  return h.drive.read("TELDROP/FAXPHONE.LST");
}

struct ListCase {
  const char* what;
  std::string master;
  std::vector<Entry> entries;
};

const std::string k25 = "0123456789-0123456789-012";  // 25 characters

const ListCase kListCases[] = {
    {"same number twice: the first line's entry only",
     line("476-0100", "ID", "A", "01 01 1991") + line("476-0100", "ID", "B", "02 01 1991"),
     {{'1', "A", "476-0100"}}},
    // The first 8 characters agree but the numbers differ: both are dialled.
    {"different numbers sharing their first 8 characters",
     line("276-476-0100", "ID", "A") + line("276-476-0200", "ID", "B"),
     {{'2', "A", "276-476-0100"}, {'2', "B", "276-476-0200"}}},
    // A short number must not run its key into the date.
    {"short number sent on two dates",
     line("47601", "ID", "A", "01 01 1991") + line("47601", "ID", "B", "02 01 1991"),
     {{'1', "A", "47601"}}},
    {"a number that is the beginning of the next is not its duplicate",
     line("476-0100", "ID", "A") + line("476-01001", "ID", "B"),
     {{'1', "A", "476-0100"}, {'2', "B", "476-01001"}}},
    {"duplicates apart from each other each give an entry",
     line("476-0100", "ID", "A") + line("476-0200", "ID", "B") + line("476-0100", "ID", "C"),
     {{'1', "A", "476-0100"}, {'1', "B", "476-0200"}, {'1', "C", "476-0100"}}},
    {"a run of three keeps its first, the line after it is kept",
     line("476-0100", "ID", "A") + line("476-0100", "ID", "B") + line("476-0100", "ID", "C") +
         line("476-0300", "ID", "D"),
     {{'1', "A", "476-0100"}, {'1', "D", "476-0300"}}},
    {"NAME stands for no name: FAX ID is used",
     line("476-0100", "12345", "NAME"),
     {{'1', "12345", "476-0100"}}},
    {"NAME with an empty FAX ID gives NAME",
     line("476-0100", "", "NAME"),
     {{'1', "NAME", "476-0100"}}},
    {"an empty NAME gives NAME", line("476-0100", "12345", ""), {{'1', "NAME", "476-0100"}}},
    {"a real name wins over FAX ID",
     line("476-0100", "12345", "ACME"),
     {{'1', "ACME", "476-0100"}}},
    {"a name in quotes keeps its comma",
     "476-0100,03 07 1991,14:05:09,96,ID,00:45,O,\"Jones, Bob\",AD1\r\n",
     {{'1', "Jones, Bob", "476-0100"}}},
    {"a name of 50 characters is cut to 42",
     line("476-0100", "ID", std::string(50, 'n')),
     {{'1', std::string(42, 'n'), "476-0100"}}},
    {"a name of exactly 42 characters fills the field",
     line("476-0100", "ID", std::string(42, 'm')),
     {{'1', std::string(42, 'm'), "476-0100"}}},
    {"long-distance class", line("1-276-476-0100", "ID", "A"), {{'2', "A", "1-276-476-0100"}}},
    {"a 25-character FAX # keeps its last 20, class 2",
     line(k25, "ID", "A"),
     {{'2', "A", k25.substr(5)}}},
    // The field reader drops the space in front of a cut FAX #.
    {"a number with spaces is written as read",
     line(" 276 476 0100", "ID", "A"),
     {{'2', "A", "276 476 0100"}}},
    {"a short number first gets class 1 when none was written before",
     line("4760100", "ID", "A"),
     {{'1', "A", "4760100"}}},
    {"a short number repeats the class written last",
     line("1-276-476-0100", "ID", "A") + line("4760200", "ID", "B") + line("476-0300", "ID", "C") +
         line("47604", "ID", "D"),
     {{'2', "A", "1-276-476-0100"},
      {'2', "B", "4760200"},
      {'1', "C", "476-0300"},
      {'1', "D", "47604"}}},
    {"an empty FAX # gives an empty number field", line("", "ID", "A"), {{'1', "A", ""}}},
    {"a last line without its line end is converted",
     line("476-0100", "ID", "A") + "476-0200,D,T,96,ID,C,O,B,AD",
     {{'1', "A", "476-0100"}, {'1', "B", "476-0200"}}},
    {"a Ctrl-Z ends the master file",
     line("476-0100", "ID", "A") + "\x1a" + line("476-0200", "I", "B"),
     {{'1', "A", "476-0100"}}},
    // A line of more than 255 characters is one line, never two records.
    {"a long line is judged and copied whole",
     line("476-0100", "ID", std::string(300, 'x')) + line("476-0100", "ID", "B"),
     {{'1', std::string(42, 'x'), "476-0100"}}},
};

// Each master file gives exactly its dial list bytes and leaves no WORKZ.FIL.
TEST(MasterListConverter, WritesExactDialListBytes) {
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(c.what);
    testkit::Harness h;
    const std::string list = run(h, c.master);
    EXPECT_EQ(list, complete_list(c.entries));
    EXPECT_EQ(list.size(), 174 * c.entries.size());
    EXPECT_FALSE(h.drive.exists("TELDROP/WORKZ.FIL"));
    EXPECT_FALSE(testkit::is_open(h.files, 1));
    EXPECT_FALSE(testkit::is_open(h.files, 2));
  }
}

// The screen of a run: opening lines, the last WORKING line wiping the tail
// of a longer number before it, closing lines on rows 12, 14 and 16.
TEST(MasterListConverter, ScreenRowsAndColours) {
  testkit::Harness h;
  run(h, line("1-276-476-0100", "ID", "A") + line("476-0200", "ID", "B"));
  EXPECT_EQ(h.row(1), "");
  EXPECT_EQ(h.row(2), ".....Deleting Duplicates!.......");
  EXPECT_EQ(h.row(3), "");
  EXPECT_EQ(h.row(4), ".....Finished deleting duplicates!.......");
  for (int r = 5; r <= 9; ++r) EXPECT_EQ(h.row(r), "") << r;
  EXPECT_EQ(h.screen().row_text(10).substr(0, 43), "........ WORKING .........476-0200         ");
  EXPECT_EQ(h.row(10), "........ WORKING .........476-0200");
  EXPECT_EQ(h.row(11), "");
  EXPECT_EQ(h.row(12), ".............DONE!...........");
  EXPECT_EQ(h.row(14), "You can now copy new TELDROP\\FAXPHONE.LST file to your QL2FAX Directory.");
  EXPECT_EQ(h.row(16), "Press 'Y' to Continue.");
  EXPECT_EQ(h.row(17), "");
  EXPECT_EQ(h.screen().at(25, 80).attr, console::make_attr(console::yellow, console::blue));
  EXPECT_EQ(h.screen().at(10, 1).attr, console::make_attr(console::yellow, console::blue));
  EXPECT_EQ(h.screen().border(), console::dark_grey);
  EXPECT_EQ(h.terminal.bells(), 1);
}

// A missing MASTER.FIL fails at the open, before the screen is touched.
TEST(MasterListConverter, MissingMasterFailsAtOpen) {
  testkit::Harness h;
  const console::Screen before = h.screen();
  auto f = failure_of([&] { tools::convert::run_master(h.ctx); });
  ASSERT_TRUE(f);
  EXPECT_EQ(f->step(), Step::mconv_open_master);
  EXPECT_EQ(f->code(), Code::file_not_found);
  EXPECT_TRUE(h.screen() == before);
  EXPECT_FALSE(h.drive.exists("TELDROP/WORKZ.FIL"));
}

// An empty MASTER.FIL fails reading its first line; WORKZ.FIL is left empty.
TEST(MasterListConverter, EmptyMasterFailsReadingFirstLine) {
  for (const std::string& master : {std::string(), std::string("\x1a")}) {
    testkit::Harness h;
    h.drive.write("TELDROP/MASTER.FIL", master);
    auto f = failure_of([&] { tools::convert::run_master(h.ctx); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->step(), Step::mconv_read_first_line);
    EXPECT_EQ(f->code(), Code::input_past_end);
    h.files.close_all();
    EXPECT_EQ(h.drive.read("TELDROP/WORKZ.FIL"), "");
    EXPECT_EQ(h.row(2), ".....Deleting Duplicates!.......");
  }
}

// FAXPHONE.LST that cannot be created fails at its creation; WORKZ.FIL,
// already written, stays.
TEST(MasterListConverter, ListThatCannotBeCreatedFailsAtCreate) {
  testkit::Harness h;
  std::filesystem::create_directory(h.drive.path("TELDROP/FAXPHONE.LST"));
  h.drive.write("TELDROP/MASTER.FIL", line("476-0100", "ID", "A"));
  auto f = failure_of([&] { tools::convert::run_master(h.ctx); });
  ASSERT_TRUE(f);
  EXPECT_EQ(f->step(), Step::mconv_create_list);
  h.files.close_all();
  EXPECT_EQ(h.drive.read("TELDROP/WORKZ.FIL"), line("476-0100", "ID", "A"));
}

// A record short of its ninth field fails by code 62 with the entries before
// it left in the list, without end marker.
TEST(MasterListConverter, MalformedRecordLeavesTheEarlierList) {
  testkit::Harness h;
  h.drive.write("TELDROP/FAXPHONE.LST", "earlier list");
  h.drive.write("TELDROP/MASTER.FIL", line("476-0100", "ID", "A") + "476-0200,only,three\r\n");
  auto f = failure_of([&] { tools::convert::run_master(h.ctx); });
  ASSERT_TRUE(f);
  EXPECT_EQ(f->step(), Step::mconv_read_record);
  EXPECT_EQ(f->code(), Code::input_past_end);
  h.files.close_all();
  EXPECT_EQ(h.drive.read("TELDROP/FAXPHONE.LST"), "earlier list");
}

// A full disk under FAXPHONE.LST escapes as code 61, not as a named step.
TEST(MasterListConverter, FullDiskEscapesByCode) {
  testkit::Harness h;
  h.files.set_fault_injector([](runtime::FileOp op, const std::filesystem::path& p) {
    return op == runtime::FileOp::write && p.filename() == "FAXPHONE.LST" ? ENOSPC : 0;
  });
  h.drive.write("TELDROP/MASTER.FIL", line("476-0100", "ID", "A"));
  auto f = failure_of([&] { tools::convert::run_master(h.ctx); });
  ASSERT_TRUE(f);
  EXPECT_EQ(f->code(), Code::disk_full);
  EXPECT_NE(f->step(), Step::mconv_create_list);
}

// The class byte written last lives on into the next run.
TEST(MasterListConverter, ClassByteRememberedAcrossRuns) {
  testkit::Harness h;
  run(h, line("1-276-476-0100", "ID", "A"));
  EXPECT_EQ(h.ctx.remembered_class, '2');
  EXPECT_EQ(run(h, line("4760100", "ID", "B")), complete_list({{'2', "B", "4760100"}}));
  EXPECT_EQ(h.ctx.remembered_class, '2');
}

}  // namespace
