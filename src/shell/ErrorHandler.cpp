#include "shell/ErrorHandler.h"

#include <optional>
#include <string_view>

#include "runtime/Numbers.h"

namespace shell {

namespace {

using runtime::Code;
using runtime::Failure;
using runtime::Step;

enum class Then { prompt, end, general_block };

struct Named {
  Step step;
  std::string_view message;
};

// Named operations, in the order the handler tries them. The report's read
// of a record is handled before this table (end of data) and appears here
// for its other case.
constexpr Named kNamed[] = {
    {Step::harvest_open_log, "Error in LOG STRIP program, could not read C:\\QL2FAX\\FAXSEND.LOG"},
    {Step::harvest_create_workc, "Error in LOG STRIP program, could not access C:\\TELDROP\\WORKC.FIL"},
    // Deleting WORKY.FIL reports under WORKC.FIL's name, as users know it.
    {Step::update_delete_worky, "Error in LOG STRIP program, could not access C:\\TELDROP\\WORKC.FIL"},
    {Step::update_open_master, "Error in LOG STRIP program, could not access C:\\TELDROP\\MASTER.FIL"},
    {Step::mconv_open_master,
     "Error in Master File Convert program, could not open C:\\TELDROP\\MASTER.FIL"},
    {Step::mconv_create_list,
     "Error in Master File Convert program, could not write to C:\\TELDROP\\FAXPHONE.LST"},
    {Step::dialgen_create_list,
     "Error in Dial Generate program, could not write to C:\\TELDROP\\FAXPHONE.LST"},
    {Step::tconv_open_typed, "Error in Typed Convert program, could not read C:\\TELDROP\\TYPED.LST"},
    // The typed list converter's create message says "read": it is what
    // users have always seen.
    {Step::tconv_create_list,
     "Error in Typed Convert program, could not read C:\\TELDROP\\FAXPHONE.LST"},
    {Step::sort_open_master, "Error in Sorting routine, could not open C:\\TELDROP\\MASTER.FIL"},
    {Step::sort_output_master, "Error in Sorting routine, could not output to C:\\TELDROP\\MASTER.FIL"},
    {Step::update_read_record, "Error in format of WORKY.FIL"},
    // The report printer's open message says "write to": kept as users know it.
    {Step::report_open_master,
     "Error in Report Print program, could not write to C:\\TELDROP\\MASTER.FIL"},
    {Step::report_create_report,
     "Error in Report Print program, could not open file C:\\TELDROP\\REPORT.TXT"},
    {Step::mconv_read_first_line, "Error in format of MASTER.FIL"},
    {Step::report_read_record, "Error in format of MASTER.FIL"},
};

struct ByCode {
  Code code;
  std::string_view message;
  Then then;
};

constexpr ByCode kByCode[] = {
    {Code::bad_file_name, "Illegal Filename Entry!", Then::prompt},
    {Code::out_of_memory, "OUT OF MEMORY", Then::end},
    {Code::out_of_string_space, "OUT OF STRING MEMORY SPACE", Then::end},
    {Code::disk_full, "DISK FULL!", Then::end},
    {Code::path_not_found, "Path or file could not be found.", Then::prompt},
    {Code::path_file_access_error, "Path or file could not be found.", Then::prompt},
    {Code::disk_media_error, "FATAL DISK DAMAGE!:STOP", Then::general_block},
    {Code::input_past_end, "Unexpected file format error! ", Then::prompt},  // + step number
    {Code::disk_not_ready, "DISK DOOR OPEN!", Then::prompt},
    {Code::device_fault, "FATAL DISK FAILURE!", Then::end},
    {Code::device_io_error, "FATAL I/O FAILURE!", Then::end},
    {Code::device_timeout, "DEVICE TIMEOUT ERROR!", Then::end},
    {Code::file_not_found, "Could not find file!", Then::prompt},
    {Code::bad_file_number, "Could not find file!", Then::prompt},
};

// Write an empty line, the message and a line end: the message stands on
// row 2 of the cleared error screen.
void print_message(console::Console& con, std::string_view message) {
  con.line_end();
  con.print(message);
  con.line_end();
}

void print_general_block(console::Console& con, const Failure& failure) {
  con.line_end();
  con.print("Unexpected Error--Error Code: ");
  con.print_number(failure.code_number());
  con.print("/");
  con.print_number(failure.step_number());
  con.line_end();
  con.line_end();
  con.print_line("Please contact Technical Support with exact information and");
  con.print_line("steps leading to error at your earliest convenience.  Attempt to");
  con.print_line("restart program and try again.");
}

Outcome restart_prompt(console::Console& con) {
  con.line_end();
  con.set_colours(console::yellow, console::blue, console::magenta);
  con.print("Press 'Y' to Continue");
  con.line_end();
  con.wait_for_yes();
  return Outcome::restart;
}

}  // namespace

bool recovers_in_place(const Failure& failure) {
  return failure.step() == Step::report_read_record && failure.code() == Code::input_past_end;
}

Outcome handle_failure(tools::Context& ctx, const Failure& failure) {
  console::Console& con = ctx.con;
  con.set_colours(console::yellow, console::red, console::magenta);
  con.clear();
  con.beep();
  con.beep();

  if (recovers_in_place(failure)) {
    tools::set_normal_colours(con);
    con.clear();
    return Outcome::report_end;
  }

  if (failure.step() == Step::tconv_read_record) {
    // The record's number, two spaces and its name as the converter holds them.
    print_message(con, "Error in format of TYPED.LST see: " + failure.detail());
    return restart_prompt(con);
  }
  for (const Named& named : kNamed) {
    if (named.step != failure.step()) continue;
    print_message(con, named.message);
    return restart_prompt(con);
  }

  for (const ByCode& row : kByCode) {
    if (row.code != failure.code()) continue;
    if (row.code == Code::input_past_end) {
      con.line_end();
      con.print(row.message);
      con.print_number(failure.step_number());
      con.line_end();
      return restart_prompt(con);
    }
    print_message(con, row.message);
    if (row.then == Then::prompt) return restart_prompt(con);
    if (row.then == Then::general_block) print_general_block(con, failure);
    return Outcome::end_program;
  }

  print_general_block(con, failure);
  return Outcome::end_program;
}

}  // namespace shell
