// The typed list converter, started from the main screen with keys 4 and Y,
// on a random TYPED.LST in one scratch drive kept for the whole run.
//
// A reference conversion built from the rules of the typed list (two fields
// per record, 8 to 41 characters of digits, dashes and spaces, spaces
// turned into dashes, names cut to 41, the 174-byte entry layout) decides
// the outcome; it reads with the file layer's field reader, which is fuzzed
// on its own. Invariants:
// - FAXPHONE.LST is exactly the reference's bytes after a complete run, and
//   is not there after a refused number or an unreadable record (a list is
//   put in place only whole);
// - a refused number ends the program with the format stop status and its
//   message below the WORKING line; an unreadable record shows "Error in format of
//   TYPED.LST see: " with the number and name as held, then the restart
//   prompt; a complete run waits at its closing prompt;
// - TYPED.LST never changes; no other failure, exception or crash.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzDrive.h"
#include "formats/Paths.h"
#include "runtime/Failure.h"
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

constexpr const char* kTyped = "TELDROP/TYPED.LST";
constexpr const char* kList = "TELDROP/FAXPHONE.LST";

enum class Outcome { complete, format_stop, unreadable };

struct Expected {
  Outcome outcome = Outcome::complete;
  std::string list;
  std::string message;  // the format stop's or the error handler's message
};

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

// Spaces become dashes from the left up to the first bad character.
bool dashes(std::string& number) {
  for (char& c : number) {
    if (c == ' ') c = '-';
    if (!((c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

Expected reference(const std::string& typed) {
  Expected ex;
  drive().write("TELDROP/REF.FIL", typed);
  runtime::Files files{runtime::DriveMap(drive().root()), formats::drive_safeguards()};
  files.open(1, "C:\\TELDROP\\REF.FIL", runtime::Mode::input, Step::console_call);
  std::string number, name;
  try {
    while (!files.at_end(1, Step::console_call)) {
      number = files.read_field(1, Step::console_call);
      name = files.read_field(1, Step::console_call);
      if (name.empty()) name = "NAME";
      if (name.size() > 41) name.resize(41);
      if (number.size() < 8 || number.size() > 41 || !dashes(number)) {
        ex.outcome = Outcome::format_stop;
        ex.message = "Error in format of " + number;
        break;
      }
      ex.list += entry_body(number.size() > 8 ? '2' : '1', name, number);
      if (files.at_end(1, Step::console_call)) {
        ex.list += std::string(41, ' ') + std::string(4, '\0');
        break;
      }
      ex.list += std::string(45, ' ');
    }
    if (ex.outcome == Outcome::complete && ex.list.empty())
      ex.list = std::string(41, ' ') + std::string(4, '\0');
  } catch (const runtime::Failure& failure) {
    check(failure.code() == runtime::Code::input_past_end);
    ex.outcome = Outcome::unreadable;
    ex.message = "Error in format of TYPED.LST see: " + number + "  " + name;
  }
  files.close(1, runtime::Step::console_call);
  fs::remove(drive().path("TELDROP/REF.FIL"));
  return ex;
}

// The screen shows `text` starting at column 1 of row `row` or below, when
// it holds no byte that the screen treats as a control.
bool shows(const console::Screen& screen, int row, const std::string& text) {
  for (unsigned char c : text) {
    if (c < 32) return true;
  }
  for (int start = row; start <= console::kRows; ++start) {
    std::string rows;
    for (int r = start; r <= console::kRows && rows.size() < text.size(); ++r)
      rows += screen.row_text(r);
    if (rows.compare(0, text.size(), text) == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string typed(reinterpret_cast<const char*>(data), size);
  empty_drive();
  const Expected ex = reference(typed);
  drive().write(kTyped, typed);

  fuzzkit::Program program;
  // -1: waiting at the closing prompt or at the restart prompt.
  const int status = program.run("4Y");

  check(drive().read(kTyped) == typed);
  if (ex.outcome == Outcome::complete) {
    check(drive().read(kList) == ex.list);
  } else {
    check(!drive().exists(kList));
  }
  switch (ex.outcome) {
    case Outcome::complete:
      check(status == -1);
      check(program.con.screen()
                .row_text(program.con.cursor_row() - 1)
                .rfind("Press 'Y' to Continue.", 0) == 0);
      break;
    case Outcome::format_stop:
      check(status == runtime::exit_status::kFormatStop);
      check(shows(program.con.screen(), 12, ex.message));
      break;
    case Outcome::unreadable:
      check(status == -1);
      check(shows(program.con.screen(), 2, ex.message));
      break;
  }
  return 0;
}
