// Send log harvester speed: a deterministic send log of 32767 records
// (sample::make_send_log: mixed connected and failed calls, repeated
// numbers, slashes and odd bytes) harvested headless on a scratch drive into
// a 32767-line master (key N: append, then Y), the whole run timed:
// conversion, update, sort, count. In the same round a reference pipeline
// does comparable work with standard tools: tr turns TABs into commas, awk
// picks and reorders the fields of connected sends, LC_ALL=C sort -u merges
// them with the old master. Prints each round, the best times, the ratio
// harvest / pipeline, and then one harvest of a large log (50 MB by
// default) with its time and the process's peak resident memory.
//
// Usage: harvest_bench [records] [rounds] [large_log_mb]
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchClock.h"
#include "sample/SampleData.h"
#include "support/Harness.h"
#include "tools/harvest/Harvester.h"

namespace {

using bench::Clock;
using bench::seconds_since;
using bench::time_command;

constexpr std::uint64_t kLogSeed = 1991;
constexpr std::uint64_t kMasterSeed = 7;

struct Round {
  double harvest = 0;
  double pipeline = 0;
  std::size_t master_bytes = 0;
  std::size_t pipeline_lines = 0;
  int frames = 0;
};

std::size_t count_lines(const std::string& s) {
  return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

// Harvest `log` into `master` (appending) and return the wall time.
double harvest(testkit::Harness& h, int* frames) {
  h.terminal.type("NY");
  const auto start = Clock::now();
  tools::harvest::run(h.ctx);
  const double t = seconds_since(start);
  if (frames) *frames = h.terminal.frames();
  return t;
}

Round one_round(const std::string& log, const std::string& master) {
  Round r;
  testkit::Harness h;
  h.drive.write("QL2FAX/FAXSEND.LOG", log);
  h.drive.write("TELDROP/MASTER.FIL", master);
  h.drive.write("TELDROP/OLD.FIL", master);
  r.harvest = harvest(h, &r.frames);
  r.master_bytes = h.drive.read("TELDROP/MASTER.FIL").size();

  const std::string dir = h.drive.root().string();
  const std::string command =
      "cd '" + dir +
      "' && { cat TELDROP/OLD.FIL; tr '\\t' ',' < QL2FAX/FAXSEND.LOG | "
      "awk -F, '{ sub(/\\r$/, \"\") } $7 + 0 > 0 "
      "{ print $15 \",\" $1 \",\" $2 \",\" $7 \",\" $8 \",\" $12 \",\" $9 \",\" $13 \",\" $3 }'; } "
      "| LC_ALL=C sort -u > TELDROP/REF.FIL";
  r.pipeline = time_command(command);
  r.pipeline_lines = count_lines(h.drive.read("TELDROP/REF.FIL"));
  return r;
}

// Resident memory now, from /proc/self/statm.
long current_rss_kb() {
  long pages_total = 0, pages_resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages_total, &pages_resident) != 2) pages_resident = 0;
    std::fclose(f);
  }
  return pages_resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peak_rss_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// One harvest of a log of about `mb` megabytes into the 32767-line master,
// in a child process so that its peak resident memory is its own.
void large_log(std::size_t mb, const std::string& master) {
  testkit::Harness h;
  std::size_t log_bytes = 0;
  {
    const std::size_t per_record = sample::make_send_log(10000, kLogSeed + 1).size() / 10000;
    const std::string big = sample::make_send_log(mb * 1000000 / per_record, kLogSeed + 1);
    h.drive.write("QL2FAX/FAXSEND.LOG", big);
    log_bytes = big.size();
  }
  h.drive.write("TELDROP/MASTER.FIL", master);
  malloc_trim(0);
  std::fflush(stdout);
  const long parent_kb = current_rss_kb();
  const pid_t pid = fork();
  if (pid == 0) {
    int frames = 0;
    const double t = harvest(h, &frames);
    std::printf("large log: %zu bytes, harvest %.0f ms (%d frames), master %zu bytes\n", log_bytes,
                t * 1e3, frames, h.drive.read("TELDROP/MASTER.FIL").size());
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  std::printf(
      "large log: peak RSS of the harvesting process %ld kB (of which %ld kB were the bench's own "
      "when it forked)\n",
      u.ru_maxrss, parent_kb);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t records = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 32767;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::size_t large_mb = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 50;

  const std::string log = sample::make_send_log(records, kLogSeed);
  const std::string master = sample::make_master_file(32767, kMasterSeed);
  std::printf("send log: %zu records, %zu bytes; old master: 32767 lines, %zu bytes\n", records,
              log.size(), master.size());

  Round best;
  best.harvest = best.pipeline = 1e9;
  for (int i = 0; i < rounds; ++i) {
    const Round r = one_round(log, master);
    std::printf(
        "round %d: harvest %.1f ms (%d frames, master %zu bytes), pipeline %.1f ms "
        "(%zu lines)\n",
        i + 1, r.harvest * 1e3, r.frames, r.master_bytes, r.pipeline * 1e3, r.pipeline_lines);
    best.harvest = std::min(best.harvest, r.harvest);
    best.pipeline = std::min(best.pipeline, r.pipeline);
  }
  std::printf("best: harvest %.1f ms, pipeline %.1f ms, ratio harvest/pipeline %.2f\n",
              best.harvest * 1e3, best.pipeline * 1e3, best.harvest / best.pipeline);
  std::printf("peak RSS after the rounds: %ld kB\n", peak_rss_kb());

  if (large_mb > 0) large_log(large_mb, master);
  return 0;
}
