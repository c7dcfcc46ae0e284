// Dial generator speed: 100000 entries (00000 to 99999, increment 1) written
// headless on a scratch drive, beside the time the system takes to write the
// same 17.4 MB with dd (174-byte blocks) and to copy the finished file.
// Prints each round, the best times and the ratio generator / dd.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchClock.h"
#include "support/Harness.h"
#include "tools/dialgen/DialGenerator.h"

namespace {

using bench::Clock;
using bench::seconds_since;
using bench::time_command;

struct Round {
  double generator = 0;
  double dd = 0;
  double cp = 0;
  int frames = 0;
};

Round one_round() {
  Round r;
  testkit::Harness h;
  h.terminal.type("276-476-\r00000\r99999\r1\rY");
  const auto start = Clock::now();
  tools::dialgen::run(h.ctx);
  r.generator = seconds_since(start);
  r.frames = h.terminal.frames();

  const std::string list = h.drive.path("TELDROP/FAXPHONE.LST").string();
  const std::string size = std::to_string(testkit::read_host_file(list).size());
  if (size != "17400000") {
    std::fprintf(stderr, "unexpected list size %s\n", size.c_str());
    std::exit(1);
  }
  const std::string dd_out = h.drive.path("DD.BIN").string();
  const std::string cp_out = h.drive.path("CP.BIN").string();
  r.dd = time_command("dd if=/dev/zero of='" + dd_out + "' bs=174 count=100000 status=none");
  r.cp = time_command("cp '" + list + "' '" + cp_out + "'");
  return r;
}

}  // namespace

int main() {
  constexpr int kRounds = 5;
  Round best{1e9, 1e9, 1e9, 0};
  std::printf("dialgen: 100000 entries, 17400000 bytes\n");
  std::printf("round  generator[s]  dd bs=174[s]  cp[s]  frames\n");
  for (int i = 1; i <= kRounds; ++i) {
    const Round r = one_round();
    std::printf("%5d  %12.3f  %12.3f  %5.3f  %6d\n", i, r.generator, r.dd, r.cp, r.frames);
    best.generator = std::min(best.generator, r.generator);
    best.dd = std::min(best.dd, r.dd);
    best.cp = std::min(best.cp, r.cp);
  }
  std::printf("best: generator %.3f s, dd %.3f s, cp %.3f s\n", best.generator, best.dd, best.cp);
  std::printf("ratio generator/dd %.2f (target <= 3), generator/cp %.2f\n",
              best.generator / best.dd, best.generator / best.cp);
  return 0;
}
