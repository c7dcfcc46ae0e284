// Helpers of the harvester tests: send log lines built field by field, the
// master lines they should give, and a whole harvest run on a harness.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "support/Harness.h"
#include "tools/harvest/Harvester.h"

namespace harvest_test {

inline constexpr const char* kLog = "QL2FAX/FAXSEND.LOG";
inline constexpr const char* kMaster = "TELDROP/MASTER.FIL";

// One send log entry; fields default to a connected call.
struct Send {
  std::string date = "03/07/1991";
  std::string time = "14:05:09";
  std::string ads = "PRICES.FAX";
  std::string baud = "96";
  std::string fax_id = "JONES PRINTING";
  std::string status = "O";
  std::string connect = "00:01:12";
  std::string name = "Jones Printing";
  std::string fax = "4760100";
  std::string end = "\r\n";

  // The log line: 15 TAB-separated fields and the line end.
  std::string line() const {
    const std::array<std::string, 15> f = {date,   time, ads, "1",     "0",  "2", baud, fax_id,
                                           status, "0",  "0", connect, name, "3", fax};
    std::string s;
    for (std::size_t i = 0; i < f.size(); ++i) s += (i ? "\t" : "") + f[i];
    return s + end;
  }
};

// A master line from its nine fields (no line end).
inline std::string master(const std::string& fax, const std::string& date, const std::string& time,
                          const std::string& baud, const std::string& fax_id,
                          const std::string& connect, const std::string& status,
                          const std::string& name, const std::string& ads) {
  return fax + "," + date + "," + time + "," + baud + "," + fax_id + "," + connect + "," + status +
         "," + name + "," + ads;
}

// The master file holding `lines` sorted, each ended by CR LF.
inline std::string master_file(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// Run the whole harvest: `answer` at the question, then Y at the end.
inline void run_harvest(testkit::Harness& h, char answer) {
  h.terminal.type(std::string(1, answer) + "Y");
  tools::harvest::run(h.ctx);
}

}  // namespace harvest_test
