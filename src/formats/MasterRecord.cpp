/*
 * Builds, formats and reads master records. All three functions take the nine fields in the same
 * order, FAX # first, so master_from_send's braced list, master_line's join and
 * read_master_record's reads must keep to MasterRecord's member order.
 */
#include "formats/MasterRecord.h"

namespace formats {

MasterRecord master_from_send(const SendRecord& send, std::string fax_id) {
  return MasterRecord{normalise_fax_number(send.fax_number()),
                      send.date(),
                      send.time(),
                      send.baud(),
                      std::move(fax_id),
                      send.connect(),
                      send.status(),
                      send.name(),
                      send.ads()};
}

std::string master_line(const MasterRecord& r) {
  std::string line;
  // The nine field sizes plus eight commas, so the line is built without reallocating.
  line.reserve(r.fax_number.size() + r.date.size() + r.time.size() + r.baud.size() +
               r.fax_id.size() + r.connect.size() + r.status.size() + r.name.size() + r.ads.size() +
               kMasterFields - 1);
  for (const std::string* f : {&r.fax_number, &r.date, &r.time, &r.baud, &r.fax_id, &r.connect,
                               &r.status, &r.name, &r.ads}) {
    // Fields are told apart by address, putting a comma before each field but the first.
    if (f != &r.fax_number) line.push_back(',');
    line.append(*f);
  }
  return line;
}

MasterRecord read_master_record(runtime::Files& files, int number, runtime::Step step) {
  MasterRecord r;
  // Nine field reads in line order; running short of data fails inside read_field.
  for (std::string* f : {&r.fax_number, &r.date, &r.time, &r.baud, &r.fax_id, &r.connect, &r.status,
                         &r.name, &r.ads}) {
    *f = files.read_field(number, step);
  }
  return r;
}

}  // namespace formats
