// The report printer, started from the main screen with key 5, on a random
// MASTER.FIL in one scratch drive kept for the whole run, with the fixed
// clock of the test harness.
//
// A reference report built from the report's layout (pages of six record
// blocks, the header with date, time and page number, BAUD with "00",
// STATUS O and E shown as OK and ERROR, a form feed line between pages)
// decides the bytes; it reads nine fields at a time with the file layer's
// field reader, which is fuzzed on its own. Invariants:
// - REPORT.TXT is exactly the reference's bytes, and an incomplete last
//   record ends the report normally through the end-of-data case
//   ("......Report Done!......" on row 2 of the cleared screen, else row 4);
// - the run waits at its closing prompt; MASTER.FIL never changes;
// - no failure, exception or crash.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzDrive.h"
#include "formats/Paths.h"
#include "runtime/Files.h"
#include "runtime/Numbers.h"
#include "runtime/Text.h"
#include "shell/Program.h"
#include "support/Harness.h"
#include "support/HeadlessTerminal.h"

namespace {

using fuzzkit::check;
using fuzzkit::drive;
using fuzzkit::empty_drive;

namespace fs = std::filesystem;
using runtime::Step;

constexpr const char* kMaster = "TELDROP/MASTER.FIL";
constexpr const char* kReport = "TELDROP/REPORT.TXT";

struct Expected {
  std::string report;
  bool end_of_data = false;  // an incomplete last record ended the report
};

Expected reference(const std::string& master) {
  const std::string stars(75, '*');
  const std::tm now = testkit::fixed_time();
  Expected ex;
  drive().write("TELDROP/REF.FIL", master);
  runtime::Files files{runtime::DriveMap(drive().root()), formats::drive_safeguards()};
  files.open(1, "C:\\TELDROP\\REF.FIL", runtime::Mode::input, Step::console_call);
  long long page = 0, record = 0;
  std::string& r = ex.report;
  while (!files.at_end(1, Step::console_call) && !ex.end_of_data) {
    r += "\r\nDate: " + runtime::date_text(now) + "  Time: " + runtime::time_text(now) +
         "              PAGE" + runtime::number_form(++page) + "\r\n\r\n" + stars + "\r\n";
    for (int on_page = 1; on_page <= 6; ++on_page) {
      ++record;
      std::array<std::string, 9> f;
      try {
        for (std::string& field : f) field = files.read_field(1, Step::console_call);
      } catch (const runtime::Failure& failure) {
        check(failure.code() == runtime::Code::input_past_end);
        ex.end_of_data = true;
        break;
      }
      const std::string status = f[6] == "O" ? "OK" : f[6] == "E" ? "ERROR" : f[6];
      r += "\r\nRECORD NUMBER: " + runtime::number_form(record) + "\r\n";
      r += "FAX #: " + f[0] + "    FAX ID: " + f[4] + "\r\n";
      r += "NAME: " + f[7] + "    BAUD: " + f[3] + "00    STATUS: " + status + "\r\n";
      r += "DATE: " + f[1] + "    TIME: " + f[2] + "    CONNECT: " + f[5] + "\r\n";
      r += "AD(s): " + f[8] + "\r\n\r\n" + stars + "\r\n";
      if (files.at_end(1, Step::console_call)) break;
      if (on_page == 6) r += "\f\r\n";
    }
    if (files.at_end(1, Step::console_call)) break;
  }
  files.close(1, runtime::Step::console_call);
  fs::remove(drive().path("TELDROP/REF.FIL"));
  return ex;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string master(reinterpret_cast<const char*>(data), size);
  empty_drive();
  const Expected ex = reference(master);
  drive().write(kMaster, master);

  fuzzkit::Program program;
  check(program.run("5") == -1);

  check(drive().read(kMaster) == master);
  check(drive().read(kReport) == ex.report);
  const int done_row = ex.end_of_data ? 2 : 4;
  check(program.con.screen().row_text(done_row).rfind("......Report Done!......", 0) == 0);
  check(program.con.screen().row_text(done_row + 2).rfind("Press 'Y' to Continue.", 0) == 0);
  return 0;
}
