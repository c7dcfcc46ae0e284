// Send record: 15 consecutive fields of the converted send log (WORKY.FIL),
// read with the field reader. Records are found by position alone: the
// field reader does not see line ends, so a line of 14 or 16 fields shifts
// every later record.
//
// Fields by 1-based position (those the harvester does not read are kept
// but have no accessor): 1 DATE, 2 TIME, 3 AD(s), 7 BAUD, 8 FAX ID,
// 9 STATUS, 12 CONNECT, 13 NAME, 15 FAX #.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "runtime/Files.h"

namespace formats {

inline constexpr int kSendFields = 15;

// True for the bytes a send record's fields keep: space, "-", ".", the
// digits, ":" and the letters. The conversion of a send log turns every
// other byte into a space (TAB into the comma that separates fields).
constexpr bool send_log_keeps(unsigned char byte) {
  return byte == ' ' || byte == '-' || byte == '.' || (byte >= '0' && byte <= ':') ||
         (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// The positions of the fields the harvester reads.
namespace send_field {
inline constexpr int kDate = 1;
inline constexpr int kTime = 2;
inline constexpr int kAds = 3;
inline constexpr int kBaud = 7;
inline constexpr int kFaxId = 8;
inline constexpr int kStatus = 9;
inline constexpr int kConnect = 12;
inline constexpr int kName = 13;
inline constexpr int kFaxNumber = 15;
}  // namespace send_field

struct SendRecord {
  std::array<std::string, kSendFields> fields;

  // Field by 1-based position.
  const std::string& field(int position) const { return fields[position - 1]; }
  std::string& field(int position) { return fields[position - 1]; }
  const std::string& date() const { return field(send_field::kDate); }
  const std::string& time() const { return field(send_field::kTime); }
  const std::string& ads() const { return field(send_field::kAds); }
  const std::string& baud() const { return field(send_field::kBaud); }
  const std::string& fax_id() const { return field(send_field::kFaxId); }
  const std::string& status() const { return field(send_field::kStatus); }
  const std::string& connect() const { return field(send_field::kConnect); }
  const std::string& name() const { return field(send_field::kName); }
  const std::string& fax_number() const { return field(send_field::kFaxNumber); }
};

// Read the next 15 fields of file `number` (opened for input). The data
// ending before the 15th field fails with code 62 under `step`.
SendRecord read_send_record(runtime::Files& files, int number, runtime::Step step);

// A send record as one line of the converted send log (WORKY.FIL): its
// fields joined by commas, then CR LF. read_send_record gives the same
// record back when every field holds only bytes the send log keeps, starts
// with no space and is at most 255 characters long.
std::string send_record_line(const SendRecord& record);

// The numeric value of the BAUD field (text-to-number rule; no number is 0).
double baud_value(const SendRecord& record);

// A FAX # longer than this keeps only its last characters, as many as
// this: in the master file and in a dial list made from it.
inline constexpr std::size_t kFaxNumberKept = 20;

// The last kFaxNumberKept characters of a FAX #, or all of a shorter one.
std::string_view kept_fax_number(std::string_view fax);

// FAX # as the master file keeps it: 7 characters become ddd-dddd, more
// than 20 keep their last 20; then a space in the fourth place becomes "-".
std::string normalise_fax_number(std::string_view fax);

}  // namespace formats
