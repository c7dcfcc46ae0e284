// Layout of REPORT.TXT: every line ends with CR LF.
//
// A page is a four-line header followed by one to six record blocks of
// eight lines; pages are separated by a line holding only a form feed, and
// no form feed follows the last page. Field values are written exactly as
// read, with no padding or alignment.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "formats/MasterRecord.h"

namespace tools::report {

inline constexpr int kRecordsPerPage = 6;

// STATUS as the report shows it: exactly "O" is "OK", exactly "E" is
// "ERROR", anything else unchanged.
std::string_view shown_status(std::string_view status);

// Append the page header: an empty line, the date/time/page line, an empty
// line and a row of 75 asterisks.
void append_page_header(std::string& out, std::int32_t page, const std::tm& now);
// Append the eight-line block of one record.
void append_record_block(std::string& out, std::int32_t record,
                         const formats::MasterRecord& fields);
// Append the line that separates two pages (a form feed alone).
void append_page_break(std::string& out);

}  // namespace tools::report
