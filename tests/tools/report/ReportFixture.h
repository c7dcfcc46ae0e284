// Shared by the report printer tests: a harness with a stand-in for the
// error handler's in-place recovery, master record samples, and the
// expected REPORT.TXT text spelled out line by line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/Harness.h"
#include "tools/report/ReportPrinter.h"

namespace report_test {

inline const std::string kStars(75, '*');

// One master record, fields in file order.
struct Rec {
  std::string fax, date, time, baud, fax_id, connect, status, name, ads;
};

// The master file line of a record.
inline std::string line(const Rec& r) {
  return r.fax + "," + r.date + "," + r.time + "," + r.baud + "," + r.fax_id + "," + r.connect +
         "," + r.status + "," + r.name + "," + r.ads + "\r\n";
}

// A varied, deterministic record for number n (1-based).
inline Rec sample(int n) {
  static const char* const statuses[] = {"O", "E", "B", "O", "o", "N"};
  const std::string id = std::to_string(n);
  return Rec{"555" + std::string(7 - std::min<std::size_t>(7, id.size()), '0') + id,
             "03 0" + std::to_string(1 + n % 9) + " 91",
             "09:" + std::to_string(10 + n % 50) + ":07",
             n % 2 ? "96" : "144",
             n % 3 ? "ACME " + id : "NAME",
             "00:0" + std::to_string(n % 10),
             statuses[n % 6],
             n % 4 ? "Customer " + id : "NAME",
             "PRICES.TXT"};
}

// The master file of records 1..count.
inline std::string master_of(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += line(sample(n));
  return text;
}

// The four header lines of a page.
inline std::string header(int page, std::string_view date = "03-07-1991",
                          std::string_view time = "14:05:09") {
  return "\r\nDate: " + std::string(date) + "  Time: " + std::string(time) + "              PAGE " +
         std::to_string(page) + " \r\n\r\n" + kStars + "\r\n";
}

// STATUS as the report shows it.
inline std::string shown(const std::string& status) {
  if (status == "O") return "OK";
  if (status == "E") return "ERROR";
  return status;
}

// The eight lines of a record block.
inline std::string block(int number, const Rec& r) {
  const std::string lines[] = {
      "",
      "RECORD NUMBER:  " + std::to_string(number) + " ",
      "FAX #: " + r.fax + "    FAX ID: " + r.fax_id,
      "NAME: " + r.name + "    BAUD: " + r.baud + "00    STATUS: " + shown(r.status),
      "DATE: " + r.date + "    TIME: " + r.time + "    CONNECT: " + r.connect,
      "AD(s): " + r.ads,
      "",
      kStars,
  };
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

inline const std::string kFormFeedLine = "\f\r\n";

// The whole report of sample records 1..count.
inline std::string report_of(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    if (n % 6 == 1) {
      if (n > 1) text += kFormFeedLine;
      text += header((n + 5) / 6);
    }
    text += block(n, sample(n));
  }
  return text;
}

// A drive with MASTER.FIL written as the test gives it, and the report run
// on it.
class ReportTest : public ::testing::Test {
 protected:
  void write_master(std::string_view bytes) { h.drive.write("TELDROP/MASTER.FIL", bytes); }
  std::string report() const { return h.drive.read("TELDROP/REPORT.TXT"); }
  // Run the report, answering the closing prompt with `keys`.
  void run(std::string_view keys = "Y") {
    h.terminal.type(keys);
    tools::report::run(h.ctx);
  }

  testkit::Harness h;
};

}  // namespace report_test
