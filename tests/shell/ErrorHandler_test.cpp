// The error handler: which message a failure gets, and what follows it.
#include "shell/ErrorHandler.h"

#include <gtest/gtest.h>

#include "support/Harness.h"

namespace {

using namespace console;
using namespace runtime;
using shell::Outcome;

struct Case {
  Step step;
  Code code;
  const char* message;  // row 2 of the error screen
  bool prompt;          // restart prompt (else the program ends)
};

// Named operations win whatever their failure code; other steps are
// judged by the code.
const Case kCases[] = {
    {Step::harvest_open_log, Code::path_not_found,
     "Error in LOG STRIP program, could not read C:\\QL2FAX\\FAXSEND.LOG", true},
    {Step::harvest_create_workc, Code::disk_full,
     "Error in LOG STRIP program, could not access C:\\TELDROP\\WORKC.FIL", true},
    {Step::update_delete_worky, Code::file_not_found,
     "Error in LOG STRIP program, could not access C:\\TELDROP\\WORKC.FIL", true},
    {Step::update_open_master, Code::path_file_access_error,
     "Error in LOG STRIP program, could not access C:\\TELDROP\\MASTER.FIL", true},
    {Step::mconv_open_master, Code::file_not_found,
     "Error in Master File Convert program, could not open C:\\TELDROP\\MASTER.FIL", true},
    {Step::dialgen_create_list, Code::path_not_found,
     "Error in Dial Generate program, could not write to C:\\TELDROP\\FAXPHONE.LST", true},
    {Step::tconv_open_typed, Code::file_not_found,
     "Error in Typed Convert program, could not read C:\\TELDROP\\TYPED.LST", true},
    {Step::tconv_create_list, Code::path_file_access_error,
     "Error in Typed Convert program, could not read C:\\TELDROP\\FAXPHONE.LST", true},
    {Step::sort_open_master, Code::file_not_found,
     "Error in Sorting routine, could not open C:\\TELDROP\\MASTER.FIL", true},
    {Step::sort_output_master, Code::disk_full,
     "Error in Sorting routine, could not output to C:\\TELDROP\\MASTER.FIL", true},
    {Step::update_read_record, Code::input_past_end, "Error in format of WORKY.FIL", true},
    {Step::report_open_master, Code::file_not_found,
     "Error in Report Print program, could not write to C:\\TELDROP\\MASTER.FIL", true},
    {Step::report_create_report, Code::path_file_access_error,
     "Error in Report Print program, could not open file C:\\TELDROP\\REPORT.TXT", true},
    {Step::mconv_read_first_line, Code::input_past_end, "Error in format of MASTER.FIL", true},
    {Step::report_read_record, Code::disk_media_error, "Error in format of MASTER.FIL", true},
    {Step::drive_recover, Code::disk_media_error,
     "Error in drive sharing, could not finish an interrupted copy", true},
    {Step::drive_lock, Code::path_file_access_error,
     "Error in drive sharing, could not lock C:\\TELDROP", true},
    // By failure code.
    {Step::report_write, Code::bad_file_name, "Illegal Filename Entry!", true},
    {Step::report_write, Code::out_of_memory, "OUT OF MEMORY", false},
    {Step::report_write, Code::out_of_string_space, "OUT OF STRING MEMORY SPACE", false},
    {Step::report_write, Code::disk_full, "DISK FULL!", false},
    {Step::mconv_create_workz, Code::path_not_found, "Path or file could not be found.", true},
    {Step::mconv_create_workz, Code::path_file_access_error, "Path or file could not be found.",
     true},
    {Step::sort_write_master, Code::disk_not_ready, "DISK DOOR OPEN!", true},
    {Step::sort_write_master, Code::device_fault, "FATAL DISK FAILURE!", false},
    {Step::sort_write_master, Code::device_io_error, "FATAL I/O FAILURE!", false},
    {Step::sort_write_master, Code::device_timeout, "DEVICE TIMEOUT ERROR!", false},
    {Step::harvest_delete_workc, Code::file_not_found, "Could not find file!", true},
    {Step::harvest_delete_workc, Code::bad_file_number, "Could not find file!", true},
    {Step::mconv_read_record, Code::input_past_end, "Unexpected file format error!  609", true},
};

class ErrorHandlerTest : public ::testing::TestWithParam<Case> {
 protected:
  testkit::Harness h;
};

// The red screen with a magenta border, two beeps, the message on row 2,
// then the prompt in yellow on blue two rows below, or the end.
TEST_P(ErrorHandlerTest, ShowsTheMessageThenPromptsOrEnds) {
  const Case& c = GetParam();
  if (c.prompt) h.terminal.type("\rnN\x1bY");
  Outcome outcome = shell::handle_failure(h.ctx, Failure(c.code, c.step));
  EXPECT_EQ(h.row(1), "");
  EXPECT_EQ(h.row(2), c.message);
  EXPECT_EQ(h.screen().at(2, 1).attr, make_attr(yellow, red));
  EXPECT_EQ(h.screen().at(25, 80).attr, make_attr(yellow, red));
  EXPECT_EQ(h.screen().border(), magenta);
  EXPECT_EQ(h.terminal.bells(), 2);
  if (c.prompt) {
    EXPECT_EQ(outcome, Outcome::restart);
    EXPECT_EQ(h.terminal.keys_left(), 0u) << "only Y leaves the prompt";
    EXPECT_EQ(h.row(4), "Press 'Y' to Continue");
    EXPECT_EQ(h.screen().at(4, 1).attr, make_attr(yellow, blue));
    EXPECT_EQ(h.screen().at(4, 30).attr, make_attr(yellow, red)) << "only written cells are blue";
  } else {
    EXPECT_EQ(outcome, Outcome::end_program);
    EXPECT_EQ(h.row(4), "");
  }
}

INSTANTIATE_TEST_SUITE_P(BothTables, ErrorHandlerTest, ::testing::ValuesIn(kCases));

// Any other code gets the general block with both numbers in the number
// form, and the program ends.
TEST(ErrorHandlerGeneral, UnlistedCodeGetsTheGeneralBlockAndEnds) {
  testkit::Harness h;
  EXPECT_EQ(shell::handle_failure(h.ctx, Failure(Code::overflow, Step::update_count)),
            Outcome::end_program);
  EXPECT_EQ(h.row(2), "Unexpected Error--Error Code:  6 / 404");
  EXPECT_EQ(h.row(4), "Please contact Technical Support with exact information and");
  EXPECT_EQ(h.row(5), "steps leading to error at your earliest convenience.  Attempt to");
  EXPECT_EQ(h.row(6), "restart program and try again.");
}

// A disk media error names itself, then gives the general block and ends.
TEST(ErrorHandlerGeneral, MediaErrorThenGeneralBlock) {
  testkit::Harness h;
  EXPECT_EQ(shell::handle_failure(h.ctx, Failure(Code::disk_media_error, Step::report_write)),
            Outcome::end_program);
  EXPECT_EQ(h.row(2), "FATAL DISK DAMAGE!:STOP");
  EXPECT_EQ(h.row(4), "Unexpected Error--Error Code:  72 / 804");
  EXPECT_EQ(h.row(8), "restart program and try again.");
}

// An 80-character message fills row 2; its line end leaves row 3 empty and
// the prompt lands on row 5.
TEST(ErrorHandlerGeneral, EightyCharacterMessagePutsThePromptOnRow5) {
  testkit::Harness h;
  h.terminal.type("y");
  EXPECT_EQ(shell::handle_failure(h.ctx, Failure(Code::path_not_found, Step::mconv_create_list)),
            Outcome::restart);
  EXPECT_EQ(h.row(2).size(), 80u);
  EXPECT_EQ(h.row(3), "");
  EXPECT_EQ(h.row(4), "");
  EXPECT_EQ(h.row(5), "Press 'Y' to Continue");
}

// The typed list's format message carries the fields as the converter
// holds them.
TEST(ErrorHandlerGeneral, TypedListFormatMessageShowsTheFields) {
  testkit::Harness h;
  h.terminal.type("Y");
  shell::handle_failure(h.ctx,
                        Failure(Code::input_past_end, Step::tconv_read_record, "476-0200  Jones"));
  EXPECT_EQ(h.row(2), "Error in format of TYPED.LST see: 476-0200  Jones");
}

// The fax server's transfer log is named by its path, with the reason it
// could not be read or the line that stopped the harvest; the restart
// prompt follows.
TEST(ErrorHandlerGeneral, TransferLogMessagesNameTheLog) {
  const std::string log = "/var/spool/hylafax/log/xferfaxlog";
  const std::pair<Failure, std::string> cases[] = {
      {Failure(Code::file_not_found, Step::harvest_open_transfer_log, log),
       "Error in LOG STRIP program, could not read " + log + ": no such file"},
      {Failure(Code::path_not_found, Step::harvest_open_transfer_log, log),
       "Error in LOG STRIP program, could not read " + log + ": no such folder"},
      {Failure(Code::path_file_access_error, Step::harvest_open_transfer_log, log),
       "Error in LOG STRIP program, could not read " + log + ": access denied"},
      {Failure(Code::too_many_files, Step::harvest_open_transfer_log, log),
       "Error in LOG STRIP program, could not read " + log},
      {Failure(Code::input_past_end, Step::harvest_transfer_log_cut, log + ", line 12"),
       "Error in format of " + log + ", line 12: a SEND record has fewer than 19 fields"},
      {Failure(Code::input_past_end, Step::harvest_transfer_log_params, log + ", line 3"),
       "Error in format of " + log + ", line 3: field 10 is not a number"},
  };
  for (const auto& [failure, message] : cases) {
    EXPECT_EQ(shell::failure_lines(failure), std::vector<std::string>{message}) << message;
    testkit::Harness h;
    h.terminal.type("Y");
    EXPECT_EQ(shell::handle_failure(h.ctx, failure), Outcome::restart) << message;
  }
}

// A refused name: the failure's detail (what stands there and whose it is)
// follows the message on its own line, and the prompt moves down one row;
// a command gets both lines.
TEST(ErrorHandlerGeneral, DetailFollowsTheMessage) {
  testkit::Harness h;
  h.terminal.type("Y");
  const Failure f(Code::path_file_access_error, Step::harvest_create_worky,
                  "/d/TELDROP/WORKY.FIL is a pipe of user bob (1002): not used");
  EXPECT_EQ(shell::handle_failure(h.ctx, f), Outcome::restart);
  EXPECT_EQ(h.row(2), "Path or file could not be found.");
  EXPECT_EQ(h.row(3), "/d/TELDROP/WORKY.FIL is a pipe of user bob (1002): not used");
  EXPECT_EQ(h.row(5), "Press 'Y' to Continue");
  EXPECT_EQ(
      shell::failure_lines(f),
      (std::vector<std::string>{"Path or file could not be found.",
                                "/d/TELDROP/WORKY.FIL is a pipe of user bob (1002): not used"}));
}

// Handling is finished each time: a second failure after a restart gets
// its own message the same way.
TEST(ErrorHandlerGeneral, SecondFailureIsHandledAfresh) {
  testkit::Harness h;
  h.terminal.type("YY");
  shell::handle_failure(h.ctx, Failure(Code::file_not_found, Step::mconv_open_master));
  EXPECT_EQ(shell::handle_failure(h.ctx, Failure(Code::disk_not_ready, Step::report_write)),
            Outcome::restart);
  EXPECT_EQ(h.row(2), "DISK DOOR OPEN!");
  EXPECT_EQ(h.terminal.bells(), 4);
}

}  // namespace
