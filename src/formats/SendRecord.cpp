/*
 * Reads send records by position, writes them back as comma-joined lines, and derives the master
 * file's FAX # form.
 */
#include "formats/SendRecord.h"

#include "runtime/Numbers.h"

namespace formats {

SendRecord read_send_record(runtime::Files& files, int number, runtime::Step step) {
  SendRecord record;
  for (std::string& f : record.fields) f = files.read_field(number, step);
  return record;
}

std::string send_record_line(const SendRecord& record) {
  std::string line;
  for (int i = 0; i < kSendFields; ++i) {
    if (i > 0) line.push_back(',');
    line.append(record.fields[i]);
  }
  line.append("\r\n");
  return line;
}

double baud_value(const SendRecord& record) {
  return runtime::numeric_value(record.baud());
}

std::string_view kept_fax_number(std::string_view fax) {
  // A 24-character number keeps its last 20.
  return fax.size() > kFaxNumberKept ? fax.substr(fax.size() - kFaxNumberKept) : fax;
}

std::string normalise_fax_number(std::string_view fax) {
  std::string out;
  if (fax.size() > kFaxNumberKept) {
    out.assign(kept_fax_number(fax));
  } else if (fax.size() == 7) {
    out.assign(fax.substr(0, 3));
    out.push_back('-');
    out.append(fax.substr(3));
  } else {
    out.assign(fax);
  }
  // Also applies after cutting or to an 8-character number: "555 1234" becomes "555-1234".
  if (out.size() >= 4 && out[3] == ' ') out[3] = '-';
  return out;
}

}  // namespace formats
