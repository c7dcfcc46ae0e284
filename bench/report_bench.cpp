// Report printer speed: the report over a 32767-record master file, timed
// beside an awk program that writes the same layout, in the same run.
// The two outputs are compared once for equality; the figures printed are
// the best of several runs of each and their ratio (target: at most 2).
//
// Build with -DTELDROP_BENCH=ON; run build-dir/report_bench [records] [runs].
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchClock.h"
#include "sample/SampleData.h"
#include "support/Harness.h"
#include "tools/report/ReportPrinter.h"

namespace {

using bench::seconds_since;

// Writes the report layout from a well-formed master file (one record per
// line, leading spaces of a field dropped as the field reader does); date
// and time come in as variables so the bytes match the fixed clock.
constexpr const char* kAwkProgram = R"AWK(
BEGIN { FS = ","; RS = "\r\n"; ORS = "\r\n"
        stars = "***************************************************************************" }
{
  for (i = 1; i <= 9; i++) if (substr($i, 1, 1) == " ") sub(/^ +/, "", $i)
  n++
  if (n % 6 == 1) {
    if (n > 1) print "\f"
    print ""
    print "Date: " date "  Time: " time "              PAGE " int((n + 5) / 6) " "
    print ""
    print stars
  }
  status = $7
  if (status == "O") status = "OK"; else if (status == "E") status = "ERROR"
  print ""
  print "RECORD NUMBER:  " n " "
  print "FAX #: " $1 "    FAX ID: " $5
  print "NAME: " $8 "    BAUD: " $4 "00    STATUS: " status
  print "DATE: " $2 "    TIME: " $3 "    CONNECT: " $6
  print "AD(s): " $9
  print ""
  print stars
}
)AWK";

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 32767;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

  testkit::Harness h;
  const std::string master_text = sample::make_master_file(static_cast<std::size_t>(records), 1991);
  h.drive.write("TELDROP/MASTER.FIL", master_text);
  h.drive.write("report.awk", kAwkProgram);
  const std::string master = h.drive.path("TELDROP/MASTER.FIL").string();
  const std::string awk_out = h.drive.path("AWK.TXT").string();
  const std::string awk_command = "awk -v date=03-07-1991 -v time=14:05:09 -f '" +
                                  h.drive.path("report.awk").string() + "' '" + master + "' > '" +
                                  awk_out + "'";

  double best_report = 1e9;
  double best_awk = 1e9;
  for (int run = 0; run < runs; ++run) {
    h.terminal.type("Y");
    auto start = std::chrono::steady_clock::now();
    tools::report::run(h.ctx);
    best_report = std::min(best_report, seconds_since(start));

    start = std::chrono::steady_clock::now();
    if (std::system(awk_command.c_str()) != 0) {
      std::fprintf(stderr, "awk failed: %s\n", awk_command.c_str());
      return 1;
    }
    best_awk = std::min(best_awk, seconds_since(start));
  }

  const std::string report = h.drive.read("TELDROP/REPORT.TXT");
  if (report != testkit::read_host_file(awk_out)) {
    std::fprintf(stderr, "REPORT.TXT and the awk output differ\n");
    return 1;
  }
  std::printf("report over %d records (%zu bytes in, %zu bytes out), best of %d runs\n", records,
              master_text.size(), report.size(), runs);
  std::printf("  teldrop report: %8.3f ms\n", best_report * 1e3);
  std::printf("  awk reference:  %8.3f ms\n", best_awk * 1e3);
  std::printf("  ratio:          %8.2f (target at most 2)\n", best_report / best_awk);
  return 0;
}
