// The master list converter, started from the main screen with key 3, on a
// random MASTER.FIL in one scratch drive kept for the whole run. An old
// FAXPHONE.LST stands in the drive before every run.
//
// A reference conversion built from the rules of the files (consecutive
// lines with the same FAX # dropped, nine fields per record, the name and
// class byte rules, the 174-byte entry layout) decides the outcome; it reads
// with the file layer's readers, which are fuzzed on their own. Invariants:
// - FAXPHONE.LST is exactly the reference's bytes after a complete run, and
//   the old list, untouched, after any failure (it is replaced as a whole);
// - the error screen shows the failing step's message on row 2 and waits at
//   the restart prompt; a complete run waits at its closing prompt;
// - MASTER.FIL never changes; WORKZ.FIL is gone after a complete run;
// - no other failure, exception or crash.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "FuzzDrive.h"
#include "formats/Paths.h"
#include "runtime/Files.h"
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
constexpr const char* kList = "TELDROP/FAXPHONE.LST";
const std::string kOldList = "an old dial list";

enum class Outcome { complete, empty_master, short_record };

struct Expected {
  Outcome outcome = Outcome::complete;
  std::string list;
};

std::string key_of(const std::string& line) {
  return line.substr(0, line.find(','));
}

std::string entry_body(char cls, const std::string& name, const std::string& number) {
  std::string e(1, '\0');
  e += cls;
  e += name + std::string(42 - name.size(), ' ');
  e += '\0';
  e += number;
  e += '\0';
  e += std::string(41 - number.size(), ' ') + std::string(42, ' ');
  return e;
}

Expected reference(const std::string& master) {
  Expected ex;
  runtime::Files files{runtime::DriveMap(drive().root()), formats::drive_safeguards()};
  drive().write("TELDROP/REF.FIL", master);
  files.open(1, "C:\\TELDROP\\REF.FIL", runtime::Mode::input, Step::console_call);
  if (files.at_end(1, Step::console_call)) {
    ex.outcome = Outcome::empty_master;
    return ex;
  }
  std::string kept;
  std::string pending = files.read_line(1, Step::console_call);
  std::optional<std::string> last_key;
  while (!files.at_end(1, Step::console_call)) {
    std::string line = files.read_line(1, Step::console_call);
    if (key_of(line) == key_of(pending)) continue;
    kept += pending + "\r\n";
    last_key = key_of(pending);
    pending = line;
  }
  if (!last_key || *last_key != key_of(pending)) kept += pending + "\r\n";
  files.close(1, runtime::Step::console_call);

  drive().write("TELDROP/REF.FIL", kept);
  files.open(1, "C:\\TELDROP\\REF.FIL", runtime::Mode::input, Step::console_call);
  char remembered = '\0';
  try {
    while (!files.at_end(1, Step::console_call)) {
      std::array<std::string, 9> f;
      for (std::string& field : f) field = files.read_field(1, Step::console_call);
      std::string name = f[7] == "NAME" ? f[4] : f[7];
      if (name.empty()) name = "NAME";
      if (name.size() > 42) name.resize(42);
      const std::string& fax = f[0];
      const char cls = fax.size() > 8 ? '2' : fax.size() == 8 ? '1' : remembered ? remembered : '1';
      remembered = cls;
      ex.list += entry_body(cls, name, fax.size() > 20 ? fax.substr(fax.size() - 20) : fax);
      if (files.at_end(1, Step::console_call)) break;
      ex.list += std::string(45, ' ');
    }
    ex.list += std::string(41, ' ') + std::string(4, '\0');
  } catch (const runtime::Failure& failure) {
    check(failure.code() == runtime::Code::input_past_end);
    ex.outcome = Outcome::short_record;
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
  drive().write(kList, kOldList);

  fuzzkit::Program program;
  check(program.run("3") == -1);  // at the closing prompt or at the restart prompt

  check(drive().read(kMaster) == master);
  switch (ex.outcome) {
    case Outcome::complete:
      check(drive().read(kList) == ex.list);
      check(!drive().exists("TELDROP/WORKZ.FIL"));
      check(program.con.screen()
                .row_text(program.con.cursor_row() - 1)
                .rfind("Press 'Y' to Continue.", 0) == 0);
      break;
    case Outcome::empty_master:
      check(drive().read(kList) == kOldList);
      check(program.con.screen().row_text(2).rfind("Error in format of MASTER.FIL ", 0) == 0);
      break;
    case Outcome::short_record:
      check(drive().read(kList) == kOldList);
      check(program.con.screen().row_text(2).rfind("Unexpected file format error!  609 ", 0) == 0);
      break;
  }
  if (ex.outcome != Outcome::complete) {
    check(program.con.screen().row_text(4).rfind("Press 'Y' to Continue ", 0) == 0);
  }
  return 0;
}
