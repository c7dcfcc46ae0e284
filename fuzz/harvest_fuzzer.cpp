// The whole harvest (send log conversion, master file update, sort) on a
// random send log and a random old master file, in one scratch drive kept
// for the whole run. The input is: a flag byte (the answer to the NEW-or-add
// question, whether an old master and a log exist), then, when an old master
// exists, a 16-bit length and that many bytes of it; the rest is the log.
//
// A small reference harvest built from the rules of the file formats (byte
// table with the CR rule (only a CR LF pair ends a line), long-line blanking, 15 fields per record,
// number normalisation, repeat rule, distinct non-empty lines in byte order)
// decides the outcome. Invariants:
// - a harvest the reference completes completes, and MASTER.FIL is exactly
//   the reference's bytes (so sorted, distinct, no empty line, every old
//   line kept when adding), the count on the screen agrees, no work file is
//   left;
// - a log whose fields are not a multiple of 15 fails with "Error in format
//   of WORKY.FIL" (step and code), and MASTER.FIL is byte-identical to before
//   (a missing one may have been created empty at the answer);
// - FAXSEND.LOG never changes, and a missing one is not created;
// - no other failure, exception or crash.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "FuzzDrive.h"
#include "formats/Paths.h"
#include "runtime/Files.h"
#include "runtime/Numbers.h"
#include "support/Harness.h"
#include "support/HeadlessTerminal.h"
#include "tools/harvest/Harvester.h"

namespace {

using fuzzkit::check;
using fuzzkit::drive;
using fuzzkit::empty_drive;

namespace fs = std::filesystem;
using runtime::Step;

constexpr const char* kLog = "QL2FAX/FAXSEND.LOG";
constexpr const char* kMaster = "TELDROP/MASTER.FIL";

std::optional<std::string> read_if_there(const char* relative) {
  if (!drive().exists(relative)) return std::nullopt;
  return drive().read(relative);
}

// --- The reference harvest -------------------------------------------------

char table(unsigned char c) {
  if (c == '\t') return ',';
  const bool kept = c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= ':') ||
                    (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return kept ? static_cast<char>(c) : ' ';
}

// FAXSEND.LOG bytes -> WORKY.FIL bytes.
std::string reference_worky(const std::string& log) {
  std::string workc;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] != '\r') {
      workc += table(static_cast<unsigned char>(log[i]));
    } else if (i + 1 < log.size() && log[i + 1] == '\n') {
      workc += "\r\n";
      ++i;
    } else {
      workc += ' ';  // a lone CR is one space; the next byte is a step of its own
    }
  }
  std::string worky;
  std::size_t start = 0;
  while (start < workc.size()) {
    std::size_t cr = workc.find("\r\n", start);
    std::string line = workc.substr(start, cr == std::string::npos ? cr : cr - start);
    if (line.size() >= 120) std::fill_n(line.end() - 19, 9, ' ');
    worky += line + "\r\n";
    start = cr == std::string::npos ? workc.size() : cr + 2;
  }
  return worky;
}

std::string normalise(std::string fax) {
  if (fax.size() > 20)
    fax = fax.substr(fax.size() - 20);
  else if (fax.size() == 7)
    fax = fax.substr(0, 3) + "-" + fax.substr(3);
  if (fax.size() >= 4 && fax[3] == ' ') fax[3] = '-';
  return fax;
}

struct Expected {
  bool format_error = false;
  std::vector<std::string> lines;  // the new master, when no format error
};

// Reads the reference WORKY.FIL and the old master with the file layer's
// readers (fuzzed on their own) and applies the record rules.
Expected reference_harvest(const std::string& log, const std::optional<std::string>& old_master,
                           bool add_to_old) {
  Expected ex;
  drive().write("TELDROP/REF.FIL", reference_worky(log));
  runtime::Files files{runtime::DriveMap(drive().root()), formats::drive_safeguards()};
  files.open(1, "C:\\TELDROP\\REF.FIL", runtime::Mode::input, Step::console_call);
  std::string last_id;
  try {
    while (!files.at_end(1, Step::console_call)) {
      std::array<std::string, 15> f;
      for (std::string& field : f) field = files.read_field(1, Step::console_call);
      if (!(runtime::numeric_value(f[6]) > 0)) continue;
      last_id = f[7] == last_id ? std::string("NAME") : f[7];
      ex.lines.push_back(normalise(f[14]) + "," + f[0] + "," + f[1] + "," + f[6] + "," + last_id +
                         "," + f[11] + "," + f[8] + "," + f[12] + "," + f[2]);
    }
  } catch (const runtime::Failure& failure) {
    check(failure.code() == runtime::Code::input_past_end);
    ex.format_error = true;
  }
  files.close(1, runtime::Step::console_call);
  fs::remove(drive().path("TELDROP/REF.FIL"));
  if (add_to_old && old_master) {
    drive().write("TELDROP/REF.FIL", *old_master);
    files.open(1, "C:\\TELDROP\\REF.FIL", runtime::Mode::input, Step::console_call);
    while (!files.at_end(1, Step::console_call))
      ex.lines.push_back(files.read_line(1, Step::console_call));
    files.close(1, runtime::Step::console_call);
    fs::remove(drive().path("TELDROP/REF.FIL"));
  }
  std::sort(ex.lines.begin(), ex.lines.end());
  ex.lines.erase(std::unique(ex.lines.begin(), ex.lines.end()), ex.lines.end());
  if (!ex.lines.empty() && ex.lines.front().empty()) ex.lines.erase(ex.lines.begin());
  return ex;
}

bool screen_shows_count(const console::Screen& screen, std::size_t count) {
  const std::string want =
      "..MASTER.FIL contains " + runtime::number_form(static_cast<long long>(count)) + " records..";
  for (int r = 1; r <= console::kRows; ++r) {
    if (screen.row_text(r).rfind(want, 0) == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  std::size_t pos = 1;
  std::optional<std::string> old_master;
  if (flags & 2) {
    std::size_t len = 0;
    if (pos + 2 <= size) len = data[pos] | (data[pos + 1] << 8);
    pos = std::min(pos + 2, size);
    len = std::min(len, size - pos);
    old_master.emplace(reinterpret_cast<const char*>(data + pos), len);
    pos += len;
  }
  const bool log_there = !(flags & 4);
  const std::string log(reinterpret_cast<const char*>(data + pos), size - pos);
  const bool add_to_old = flags & 1;
  const char answer = "YyNn"[(add_to_old ? 2 : 0) + ((flags >> 3) & 1)];

  empty_drive();
  if (old_master) drive().write(kMaster, *old_master);
  if (log_there) drive().write(kLog, log);
  const Expected ex = reference_harvest(log_there ? log : std::string(), old_master, add_to_old);

  fuzzkit::Program program;
  program.terminal.type("x");  // a key that the question drops
  program.terminal.type(std::string(1, answer));
  program.terminal.type("Y");

  bool completed = false;
  try {
    tools::harvest::run(program.session.ctx);
    completed = true;
  } catch (const runtime::Failure& failure) {
    check(failure.step() == Step::update_read_record);
    check(failure.code() == runtime::Code::input_past_end);
  }
  program.session.files.close_all();

  check(read_if_there(kLog) == (log_there ? std::optional<std::string>(log) : std::nullopt));
  check(completed == !ex.format_error);
  const std::optional<std::string> master = read_if_there(kMaster);
  if (completed) {
    std::string want;
    for (const std::string& l : ex.lines) want += l + "\r\n";
    check(master == want);
    check(screen_shows_count(program.con.screen(), ex.lines.size()));
    for (const char* work : {"TELDROP/WORKC.FIL", "TELDROP/WORKY.FIL", "TELDROP/WORKS.FIL"})
      check(!drive().exists(work));
  } else {
    check(master == old_master || (!old_master && master == std::string()));
  }
  return 0;
}
