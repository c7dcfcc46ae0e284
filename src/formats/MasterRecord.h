// Master record: one line of MASTER.FIL, nine fields joined by single
// commas, no quotes, no added spaces, ended by CR LF:
//   1 FAX #, 2 DATE, 3 TIME, 4 BAUD, 5 FAX ID, 6 CONNECT, 7 STATUS,
//   8 NAME, 9 AD(s).
// No field holds a comma, a double quote, CR or LF, so a reader may take the
// nine fields with nine plain Files::read_field calls (which also drop the
// leading spaces of a field; only a FAX # cut to its last 20 characters can
// start with one). The file is kept in ascending byte order of whole lines
// without duplicates or empty lines after every completed harvest.
#pragma once

#include <string>
#include <string_view>

#include "formats/SendRecord.h"
#include "runtime/Files.h"

namespace formats {

inline constexpr int kMasterFields = 9;

struct MasterRecord {
  std::string fax_number;
  std::string date;
  std::string time;
  std::string baud;
  std::string fax_id;
  std::string connect;
  std::string status;
  std::string name;
  std::string ads;

  bool operator==(const MasterRecord&) const = default;
};

// The master record of a saved send record: FAX # normalised, the FAX ID
// given by the caller (the repeat rule may have replaced it).
MasterRecord master_from_send(const SendRecord& send, std::string fax_id);

// The line text of a record (fields joined by commas, no line end).
std::string master_line(const MasterRecord& record);

// Read the next nine fields of file `number` (opened for input) as one
// record; running out of data fails with code 62 under `step`.
MasterRecord read_master_record(runtime::Files& files, int number, runtime::Step step);

}  // namespace formats
