/*
 * Builds the text of REPORT.TXT by appending to a string the caller owns, so a whole page header
 * or record block can be handed to the file layer in one write. Every line, empty ones included,
 * goes through append_line, which adds its pieces in order and then CR LF; the functions keep no
 * state between calls.
 */
#include "tools/report/ReportLayout.h"

#include <string_view>

#include "runtime/Numbers.h"
#include "runtime/Text.h"

namespace tools::report {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kStars =
    "***************************************************************************";
static_assert(kStars.size() == 75);

// Append each piece, then a line end.
template <typename... Pieces>
void append_line(std::string& out, const Pieces&... pieces) {
  (out.append(pieces), ...);
  // With no pieces, only this is appended, which gives an empty line.
  out.append(kLineEnd);
}

}  // namespace

std::string_view shown_status(std::string_view status) {
  if (status == "O") return "OK";
  if (status == "E") return "ERROR";
  return status;
}

void append_page_header(std::string& out, std::int32_t page, const std::tm& now) {
  append_line(out);
  append_line(out, std::string_view("Date: "), runtime::date_text(now),
              std::string_view("  Time: "), runtime::time_text(now),
              std::string_view("              PAGE"), runtime::number_form(page));
  append_line(out);
  append_line(out, kStars);
}

void append_record_block(std::string& out, std::int32_t record, const formats::MasterRecord& r) {
  using std::string_view;
  // Eight lines in all: an empty line, five field lines, an empty line and the row of stars.
  append_line(out);
  append_line(out, string_view("RECORD NUMBER: "), runtime::number_form(record));
  append_line(out, string_view("FAX #: "), r.fax_number, string_view("    FAX ID: "), r.fax_id);
  // BAUD holds hundreds of bits per second; the "00" makes it bits per second.
  append_line(out, string_view("NAME: "), r.name, string_view("    BAUD: "), r.baud,
              string_view("00    STATUS: "), shown_status(r.status));
  append_line(out, string_view("DATE: "), r.date, string_view("    TIME: "), r.time,
              string_view("    CONNECT: "), r.connect);
  append_line(out, string_view("AD(s): "), r.ads);
  append_line(out);
  append_line(out, kStars);
}

void append_page_break(std::string& out) {
  // The form feed gets its own CR LF, so it takes a whole line to itself.
  append_line(out, std::string_view("\f"));
}

}  // namespace tools::report
