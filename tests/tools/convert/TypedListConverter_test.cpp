#include "tools/convert/TypedListConverter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Harness.h"
#include "tools/convert/ListBytes.h"
#include "tools/convert/MasterListConverter.h"

namespace {

using convert_test::complete_list;
using convert_test::Entry;
using convert_test::failure_of;
using runtime::Code;
using runtime::Step;

const std::string kAsk1 = "Typed phone list file TYPED.LST must be in TELDROP Directory!";
const std::string kAsk2 =
    "If file is there, then press 'Y' to continue, otherwise press 'E' to exit.";

std::string run(testkit::Harness& h, const std::string& typed) {
  h.drive.write("TELDROP/TYPED.LST", typed);
  h.terminal.type("YY");
  tools::convert::run_typed(h.ctx);
  return h.drive.read("TELDROP/FAXPHONE.LST");
}

struct ListCase {
  const char* what;
  std::string typed;
  std::vector<Entry> entries;
};

const std::string k41 = "12345678901234567890-12345678901234567890";

const ListCase kListCases[] = {
    {"one local number", "476-0100,Jones\r\n", {{'1', "Jones", "476-0100"}}},
    {"spaces become dashes, long-distance class",
     "476-0100,Jones\r\n1 276 476-0200,Smith\r\n",
     {{'1', "Jones", "476-0100"}, {'2', "Smith", "1-276-476-0200"}}},
    {"a trailing space before the comma is a dash",
     "476-0100 ,Jones\r\n",
     {{'2', "Jones", "476-0100-"}}},
    {"leading spaces of a field are dropped",
     "   476-0100,   Jones\r\n",
     {{'1', "Jones", "476-0100"}}},
    {"a quoted name keeps its comma",
     "476-0100,\"Jones, Bob\"\r\n",
     {{'1', "Jones, Bob", "476-0100"}}},
    {"an empty name is NAME", "476-0100,\r\n", {{'1', "NAME", "476-0100"}}},
    {"a name of 50 characters keeps its first 41",
     "476-0100," + std::string(50, 'n') + "\r\n",
     {{'1', std::string(41, 'n'), "476-0100"}}},
    {"a number of exactly 41 characters", k41 + ",Long\r\n", {{'2', "Long", k41}}},
    // Records are two fields, whatever the lines.
    {"one field per line pairs lines", "476-0100\r\nJones\r\n", {{'1', "Jones", "476-0100"}}},
    {"a Ctrl-Z after the last line is harmless",
     "476-0100,Jones\r\n\x1a",
     {{'1', "Jones", "476-0100"}}},
    {"LF-only line ends",
     "476-0100,Jones\n476-0200,Smith\n",
     {{'1', "Jones", "476-0100"}, {'1', "Smith", "476-0200"}}},
    {"an empty list is the end marker alone", "", {}},
    {"a list of only a Ctrl-Z is empty", "\x1a", {}},
};

// Each typed list gives exactly its dial list bytes and closes its files.
TEST(TypedListConverter, WritesExactDialListBytes) {
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(c.what);
    testkit::Harness h;
    const std::string list = run(h, c.typed);
    EXPECT_EQ(list, complete_list(c.entries));
    EXPECT_EQ(list.size(), c.entries.empty() ? 45 : 174 * c.entries.size());
    EXPECT_FALSE(testkit::is_open(h.files, 1));
    EXPECT_FALSE(testkit::is_open(h.files, 2));
  }
}

// The question, the WORKING line and the closing lines on rows 12, 14, 16.
TEST(TypedListConverter, ScreenRowsOfACompleteRun) {
  testkit::Harness h;
  run(h, "276 476 0100,A\r\n476-0200,B\r\n");
  EXPECT_EQ(h.row(2), kAsk1);
  EXPECT_EQ(h.row(4), kAsk2);
  // The number as read, then ten spaces over the tail of the longer one.
  EXPECT_EQ(h.screen().row_text(10).substr(0, 44), "........ WORKING .........476-0200          ");
  EXPECT_EQ(h.row(10), "........ WORKING .........476-0200");
  EXPECT_EQ(h.row(12), ".............DONE!...........");
  EXPECT_EQ(h.row(14), "You can now copy new TELDROP\\FAXPHONE.LST file to your QL2FAX Directory.");
  EXPECT_EQ(h.row(16), "Press 'Y' to Continue.");
  EXPECT_EQ(h.screen().at(25, 1).attr, console::make_attr(console::yellow, console::blue));
  EXPECT_EQ(h.screen().border(), console::dark_grey);
  EXPECT_EQ(h.terminal.bells(), 1);
  EXPECT_EQ(h.terminal.keys_left(), 0u);
}

// An empty list shows no WORKING line; the closing lines stand on rows 6, 8, 10.
TEST(TypedListConverter, ScreenRowsOfAnEmptyList) {
  testkit::Harness h;
  run(h, "");
  EXPECT_EQ(h.row(6), ".............DONE!...........");
  EXPECT_EQ(h.row(8), "You can now copy new TELDROP\\FAXPHONE.LST file to your QL2FAX Directory.");
  EXPECT_EQ(h.row(10), "Press 'Y' to Continue.");
}

// E or e at the question exits (the menu then ends the program), the screen
// as it is and nothing opened; other keys are dropped.
TEST(TypedListConverter, EAtTheQuestionExits) {
  for (const char* keys : {"E", "e", "xnE"}) {
    SCOPED_TRACE(keys);
    testkit::Harness h;
    h.drive.write("TELDROP/TYPED.LST", "476-0100,Jones\r\n");
    h.drive.write("TELDROP/FAXPHONE.LST", "old list");
    h.terminal.type(keys);
    h.terminal.type("Y");
    EXPECT_EQ(tools::convert::run_typed(h.ctx).end, tools::convert::TypedResult::End::exited);
    EXPECT_EQ(h.terminal.keys_left(), 1u);
    EXPECT_FALSE(testkit::is_open(h.files, 1));
    EXPECT_FALSE(testkit::is_open(h.files, 2));
    EXPECT_EQ(h.drive.read("TELDROP/FAXPHONE.LST"), "old list");
    EXPECT_EQ(h.row(2), kAsk1);
    EXPECT_EQ(h.row(4), kAsk2);
    EXPECT_EQ(h.row(5), "");
    EXPECT_EQ(h.screen().cursor_row(), 5);
  }
}

struct StopCase {
  const char* what;
  std::string typed;
  std::string shown;  // the number in the message
};

const StopCase kStopCases[] = {
    {"a 7-character number", "476-010,Jones\r\n", "476-010"},
    {"a letter: dashes to its left are put in, spaces after it are not", "276 4x6 0100,Jones\r\n",
     "276-4x6 0100"},
    {"a bad second record after a good one", "476-0100,Jones\r\n476-01x0,Smith\r\n", "476-01x0"},
    {"a 42-character number is refused as read", k41 + "0,Long\r\n", k41 + "0"},
    {"a 42-character number with spaces is refused before any dash", "1 " + k41 + ",Long\r\n",
     "1 " + k41},
    {"an empty line is read as the next number", "476-0100,A\r\n\r\n476-0200,B\r\n", ""},
    {"a slash is not a dash", "476/0100,A\r\n", "476/0100"},
};

// A malformed number: its message on row 12 in the error colours, a beep,
// status 3, and the earlier list left as it was.
TEST(TypedListConverter, FormatStopRefusesTheNumber) {
  for (const StopCase& c : kStopCases) {
    SCOPED_TRACE(c.what);
    testkit::Harness h;
    h.drive.write("TELDROP/FAXPHONE.LST", "earlier list");
    h.drive.write("TELDROP/TYPED.LST", c.typed);
    h.terminal.type("Y");
    const tools::convert::TypedResult result = tools::convert::run_typed(h.ctx);
    EXPECT_EQ(result.end, tools::convert::TypedResult::End::format_stop);
    EXPECT_EQ(result.refused_number, c.shown);
    h.files.close_all();  // as the program end does
    EXPECT_EQ(h.drive.read("TELDROP/FAXPHONE.LST"), "earlier list");
    const std::string message = "Error in format of " + c.shown;
    EXPECT_EQ(h.screen().row_text(12).substr(0, message.size()), message);
    EXPECT_EQ(h.screen().at(12, 1).attr, console::make_attr(console::yellow, console::red));
    EXPECT_EQ(h.screen().at(11, 1).attr, console::make_attr(console::yellow, console::blue));
    EXPECT_EQ(h.screen().border(), console::dark_grey);
    EXPECT_EQ(h.screen().cursor_row(), 13);
    EXPECT_EQ(h.terminal.bells(), 1);
  }
}

struct ReadFailCase {
  const char* what;
  std::string typed;
  std::string fields;  // number, two spaces, name as held
};

const ReadFailCase kReadFailCases[] = {
    {"a last line without line end: new number, name of the record before",
     "476-0100,Jones\r\n476-0200,Smith", "476-0200  Jones"},
    {"nothing read before: the fields are empty", "476-0100", "  "},
    {"a number without a name", "476-0100\r\n", "476-0100  "},
    {"the values held are the converted ones", "476 0100,\r\n1 276", "476-0100  NAME"},
    {"an unclosed quote", "476-0100,\"Jones\r\n", "476-0100  "},
    {"an empty line after the last record", "476-0100,Jones\r\n\r\n", "  Jones"},
};

// A record that cannot be read escapes as the named read failure with the
// fields as the converter holds them; no list is left.
TEST(TypedListConverter, UnreadableRecordShowsFieldsAsHeld) {
  for (const ReadFailCase& c : kReadFailCases) {
    SCOPED_TRACE(c.what);
    testkit::Harness h;
    h.drive.write("TELDROP/TYPED.LST", c.typed);
    h.terminal.type("Y");
    auto f = failure_of([&] { tools::convert::run_typed(h.ctx); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->step(), Step::tconv_read_record);
    EXPECT_EQ(f->code(), Code::input_past_end);
    EXPECT_EQ(f->detail(), c.fields);
    EXPECT_TRUE(testkit::is_open(h.files, 1));
    h.files.close_all();
    EXPECT_FALSE(h.drive.exists("TELDROP/FAXPHONE.LST"));
  }
}

// A missing TYPED.LST fails at its open, before FAXPHONE.LST is touched.
TEST(TypedListConverter, MissingTypedListFailsAtOpen) {
  testkit::Harness h;
  h.drive.write("TELDROP/FAXPHONE.LST", "old list");
  h.terminal.type("Y");
  auto f = failure_of([&] { tools::convert::run_typed(h.ctx); });
  ASSERT_TRUE(f);
  EXPECT_EQ(f->step(), Step::tconv_open_typed);
  EXPECT_EQ(f->code(), Code::file_not_found);
  EXPECT_EQ(h.drive.read("TELDROP/FAXPHONE.LST"), "old list");
}

// FAXPHONE.LST that cannot be created fails at its creation.
TEST(TypedListConverter, ListThatCannotBeCreatedFailsAtCreate) {
  testkit::Harness h;
  std::filesystem::create_directory(h.drive.path("TELDROP/FAXPHONE.LST"));
  h.drive.write("TELDROP/TYPED.LST", "476-0100,Jones\r\n");
  h.terminal.type("Y");
  auto f = failure_of([&] { tools::convert::run_typed(h.ctx); });
  ASSERT_TRUE(f);
  EXPECT_EQ(f->step(), Step::tconv_create_list);
  EXPECT_TRUE(testkit::is_open(h.files, 1));
}

// Both converters share the remembered class byte: a typed run's class is
// repeated by a master run's short number, and the master run's by the next.
TEST(TypedListConverter, ClassByteSharedWithMasterListConverter) {
  testkit::Harness h;
  run(h, "1 276 476 0100,Far\r\n");
  EXPECT_EQ(h.ctx.remembered_class, '2');

  h.drive.write("TELDROP/MASTER.FIL",
                "4760100,03 07 1991,14:05:09,96,ID,00:45,O,Short,AD1\r\n"
                "476-0200,03 07 1991,14:05:09,96,ID,00:45,O,Local,AD1\r\n");
  h.terminal.type("Y");
  tools::convert::run_master(h.ctx);
  EXPECT_EQ(h.drive.read("TELDROP/FAXPHONE.LST"),
            complete_list({{'2', "Short", "4760100"}, {'1', "Local", "476-0200"}}));
  EXPECT_EQ(h.ctx.remembered_class, '1');

  run(h, "276-476-0300,Far\r\n");
  EXPECT_EQ(h.ctx.remembered_class, '2');
}

}  // namespace
