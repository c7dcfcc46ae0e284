#include "shell/ErrorHandler.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// of a record handles its end of data itself; its other failures are here.
constexpr Named kNamed[] = {
    {Step::harvest_open_log, "Error in LOG STRIP program, could not read C:\\QL2FAX\\FAXSEND.LOG"},
    {Step::harvest_create_workc,
     "Error in LOG STRIP program, could not access C:\\TELDROP\\WORKC.FIL"},
    // Deleting WORKY.FIL reports under WORKC.FIL's name: the message users
    // have always seen for it.
    {Step::update_delete_worky,
     "Error in LOG STRIP program, could not access C:\\TELDROP\\WORKC.FIL"},
    {Step::update_open_master,
     "Error in LOG STRIP program, could not access C:\\TELDROP\\MASTER.FIL"},
    {Step::mconv_open_master,
     "Error in Master File Convert program, could not open C:\\TELDROP\\MASTER.FIL"},
    {Step::mconv_create_list,
     "Error in Master File Convert program, could not write to C:\\TELDROP\\FAXPHONE.LST"},
    {Step::dialgen_create_list,
     "Error in Dial Generate program, could not write to C:\\TELDROP\\FAXPHONE.LST"},
    {Step::tconv_open_typed,
     "Error in Typed Convert program, could not read C:\\TELDROP\\TYPED.LST"},
    // The typed list converter's create message says "read": it is what
    // users have always seen.
    {Step::tconv_create_list,
     "Error in Typed Convert program, could not read C:\\TELDROP\\FAXPHONE.LST"},
    {Step::sort_open_master, "Error in Sorting routine, could not open C:\\TELDROP\\MASTER.FIL"},
    {Step::sort_output_master,
     "Error in Sorting routine, could not output to C:\\TELDROP\\MASTER.FIL"},
    {Step::update_read_record, "Error in format of WORKY.FIL"},
    // The report printer's open message says "write to": the message users
    // have always seen for it.
    {Step::report_open_master,
     "Error in Report Print program, could not write to C:\\TELDROP\\MASTER.FIL"},
    {Step::report_create_report,
     "Error in Report Print program, could not open file C:\\TELDROP\\REPORT.TXT"},
    {Step::mconv_read_first_line, "Error in format of MASTER.FIL"},
    {Step::report_read_record, "Error in format of MASTER.FIL"},
    // Taking the drive: the detail line names the file and its owner.
    {Step::drive_recover, "Error in drive sharing, could not finish an interrupted copy"},
    {Step::drive_lock, "Error in drive sharing, could not lock C:\\TELDROP"},
};

struct ByCode {
  Code code;
  Then then;
  std::string_view message;
};

constexpr ByCode kByCode[] = {
    {Code::bad_file_name, Then::prompt, "Illegal Filename Entry!"},
    {Code::out_of_memory, Then::end, "OUT OF MEMORY"},
    {Code::out_of_string_space, Then::end, "OUT OF STRING MEMORY SPACE"},
    {Code::disk_full, Then::end, "DISK FULL!"},
    {Code::path_not_found, Then::prompt, "Path or file could not be found."},
    {Code::path_file_access_error, Then::prompt, "Path or file could not be found."},
    {Code::disk_media_error, Then::general_block, "FATAL DISK DAMAGE!:STOP"},
    {Code::input_past_end, Then::prompt, "Unexpected file format error! "},  // + step number
    {Code::disk_not_ready, Then::prompt, "DISK DOOR OPEN!"},
    {Code::device_fault, Then::end, "FATAL DISK FAILURE!"},
    {Code::device_io_error, Then::end, "FATAL I/O FAILURE!"},
    {Code::device_timeout, Then::end, "DEVICE TIMEOUT ERROR!"},
    {Code::file_not_found, Then::prompt, "Could not find file!"},
    {Code::bad_file_number, Then::prompt, "Could not find file!"},
};

// What the error screen says about a failure: its message (none when only
// the general block shows), whether the general block follows, and whether
// the restart prompt waits or the program ends.
struct ErrorText {
  std::string message;
  std::string detail;  // a line after the message: what was refused and whose it is
  bool general_block = false;
  Then then = Then::end;
};

// Why a file of the host could not be read, after a colon; empty for the
// rarer kinds.
std::string host_reason(Code code) {
  switch (code) {
    case Code::file_not_found:
      return ": no such file";
    case Code::path_not_found:
      return ": no such folder";
    case Code::path_file_access_error:
      return ": access denied";
    default:
      return "";
  }
}

ErrorText describe(const Failure& failure) {
  switch (failure.step()) {
    case Step::tconv_read_record:
      // The record's number, two spaces and its name as the converter holds them.
      return {"Error in format of TYPED.LST see: " + failure.detail(), "", false, Then::prompt};
    // The fax server's transfer log, by its path (and the line).
    case Step::harvest_open_transfer_log:
      return {"Error in LOG STRIP program, could not read " + failure.detail() +
                  host_reason(failure.code()),
              "", false, Then::prompt};
    case Step::harvest_transfer_log_cut:
      return {"Error in format of " + failure.detail() + ": a SEND record has fewer than 19 fields",
              "", false, Then::prompt};
    case Step::harvest_transfer_log_params:
      return {"Error in format of " + failure.detail() + ": field 10 is not a number", "", false,
              Then::prompt};
    // The send command: the dial list, a document by its path.
    case Step::send_read_list:
      return {"Error in Send program, could not read C:\\TELDROP\\FAXPHONE.LST" +
                  host_reason(failure.code()),
              "", false, Then::prompt};
    case Step::send_open_document:
      return {
          "Error in Send program, could not read " + failure.detail() + host_reason(failure.code()),
          "", false, Then::prompt};
    default:
      break;
  }
  // Any other step's detail says what the file layer refused, and why.
  const std::string& detail = failure.detail();
  for (const Named& named : kNamed) {
    if (named.step == failure.step())
      return {std::string(named.message), detail, false, Then::prompt};
  }
  for (const ByCode& row : kByCode) {
    if (row.code != failure.code()) continue;
    std::string message(row.message);
    if (row.code == Code::input_past_end) message += runtime::number_form(failure.step_number());
    return {message, detail, row.then == Then::general_block, row.then};
  }
  return {"", detail, true, Then::end};
}

// The general block's lines.
std::vector<std::string> general_block(const Failure& failure) {
  return {"Unexpected Error--Error Code: " + runtime::number_form(failure.code_number()) + "/" +
              runtime::number_form(failure.step_number()),
          "", "Please contact Technical Support with exact information and",
          "steps leading to error at your earliest convenience.  Attempt to",
          "restart program and try again."};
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

Outcome handle_failure(tools::Context& ctx, const Failure& failure) {
  console::Console& con = ctx.con;
  tools::flash_failure(con);
  const ErrorText text = describe(failure);
  if (!text.message.empty()) {
    // An empty line, the message and a line end: the message stands on row
    // 2 of the cleared error screen.
    con.line_end();
    con.print(text.message);
    con.line_end();
  }
  if (!text.detail.empty()) {
    con.print(text.detail);
    con.line_end();
  }
  if (text.general_block) {
    con.line_end();
    for (const std::string& line : general_block(failure)) con.print_line(line);
  }
  return text.then == Then::prompt ? restart_prompt(con) : Outcome::end_program;
}

std::vector<std::string> failure_lines(const Failure& failure) {
  const ErrorText text = describe(failure);
  std::vector<std::string> lines;
  if (!text.message.empty()) lines.push_back(text.message);
  if (!text.detail.empty()) lines.push_back(text.detail);
  if (text.general_block) {
    for (const std::string& line : general_block(failure)) lines.push_back(line);
  }
  for (std::string& line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  return lines;
}

}  // namespace shell
