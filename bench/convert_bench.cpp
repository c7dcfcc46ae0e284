// Master list converter speed: a 32767-line master file (as a harvest
// leaves it) turned into FAXPHONE.LST headless on a scratch drive, beside an
// awk one-liner doing the comparable selection in one pass (consecutive
// duplicate FAX # dropped, name and number picked, fixed-width entries
// printed). The awk output is built to match the converter's byte for byte,
// so the run also cross-checks the result. Prints each round, the best
// times and the ratio converter / awk.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchClock.h"
#include "sample/SampleData.h"
#include "support/Harness.h"
#include "tools/convert/MasterListConverter.h"

namespace {

using bench::Clock;
using bench::seconds_since;
using bench::time_command;

constexpr std::size_t kLines = 32767;
constexpr std::uint64_t kSeed = 6;

// Drop consecutive lines with the same FAX #; name is NAME, or FAX ID when
// NAME is "NAME", or "NAME" when empty; class 2/1 by length, a short number
// repeating the last class; number cut to its last 20; 45-space trailer
// between entries, 41 spaces and four NULs at the end.
const char* const kAwk = R"AWK(BEGIN { FS = ","; first = 1 }
{ sub(/\r$/, ""); k = $1 ""; if (NR > 1 && k == prev) next; prev = k
  num = $1 ""; sub(/^ +/, "", num); L = length(num)
  n = ($8 == "NAME") ? $5 : $8; if (n == "") n = "NAME"
  c = L > 8 ? "2" : (L == 8 ? "1" : (cls == "" ? "1" : cls)); cls = c
  if (L > 20) num = substr(num, L - 19)
  if (!first) printf "%45s", ""; first = 0
  printf "%c%s%-42s%c%s%c%*s%42s", 0, c, substr(n, 1, 42), 0, num, 0, 41 - length(num), "", "" }
END { printf "%41s%c%c%c%c", "", 0, 0, 0, 0 })AWK";

struct Round {
  double converter = 0;
  double awk = 0;
  std::size_t entries = 0;
  int frames = 0;
};

Round one_round(const std::string& master) {
  Round r;
  testkit::Harness h;
  h.drive.write("TELDROP/MASTER.FIL", master);
  h.drive.write("AWK.PRG", kAwk);
  h.terminal.type("Y");
  const auto start = Clock::now();
  tools::convert::run_master(h.ctx);
  r.converter = seconds_since(start);
  r.frames = h.terminal.frames();

  const std::string list = h.drive.read("TELDROP/FAXPHONE.LST");
  r.entries = list.size() / 174;
  const std::string out = h.drive.path("AWK.OUT").string();
  r.awk = time_command("awk -f '" + h.drive.path("AWK.PRG").string() + "' '" +
                       h.drive.path("TELDROP/MASTER.FIL").string() + "' > '" + out + "'");
  if (testkit::read_host_file(out) != list) {
    std::fprintf(stderr, "converter and awk outputs differ\n");
    std::exit(1);
  }
  return r;
}

}  // namespace

int main() {
  constexpr int kRounds = 5;
  const std::string master = sample::make_master_file(kLines, kSeed);
  Round best{1e9, 1e9, 0, 0};
  std::printf("convert: master file of %zu lines, %zu bytes\n", kLines, master.size());
  std::printf("round  converter[s]  awk[s]  entries  frames\n");
  for (int i = 1; i <= kRounds; ++i) {
    const Round r = one_round(master);
    std::printf("%5d  %12.3f  %6.3f  %7zu  %6d\n", i, r.converter, r.awk, r.entries, r.frames);
    best.converter = std::min(best.converter, r.converter);
    best.awk = std::min(best.awk, r.awk);
  }
  std::printf("best: converter %.3f s, awk %.3f s (outputs identical)\n", best.converter, best.awk);
  std::printf("ratio converter/awk %.2f (target <= 2)\n", best.converter / best.awk);
  return 0;
}
