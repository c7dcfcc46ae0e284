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
// Then the same records as the fax server's transfer log (xferfaxlog SEND
// lines) harvested with --from-hylafax beside the harvest of the send log:
// both figures and the ratio transfer log / send log.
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
#include <filesystem>
#include <string>
#include <vector>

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

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = line.find(sep, at);
    out.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return out;
    at = end + 1;
  }
}

// The send log's records as the SEND lines of a transfer log: date and
// time in field 1, NAME|AD(s) as the job tag, FAX # and FAX ID, session
// parameters of the record's rate, a page and its CONNECT for a connected
// call, the reason empty for STATUS O. Bytes a server never writes inside
// a field (CR, LF) become spaces, and a double quote in the tag is \".
std::string transfer_log_of(const std::string& send_log) {
  std::string out;
  std::size_t at = 0;
  while (at < send_log.size()) {
    std::size_t end = send_log.find("\r\n", at);
    if (end == std::string::npos) end = send_log.size();
    std::string line = send_log.substr(at, end - at);
    at = end + 2;
    for (char& c : line) {
      if (c == '\r' || c == '\n') c = ' ';
    }
    const std::vector<std::string> f = split(line, '\t');
    if (f.size() != 15) continue;
    const int baud = std::atoi(f[6].c_str());
    // Current layout (bit 21) with the rate index in bits 3 to 6.
    const long params = (1L << 21) | ((baud >= 144 ? 5L : 3L) << 3);
    std::string tag = f[12] + "|" + f[2];
    std::string quoted;
    for (const char c : tag) {
      if (c == '"') quoted.push_back('\\');
      quoted.push_back(c);
    }
    const bool connected = baud > 0;
    out += f[0] + " " + f[1] + "\tSEND\t000000001\tttyS0\t1\t\"" + quoted + "\"\tfax\t\"" + f[14] +
           "\"\t\"" + (connected ? f[7] : "") + "\"\t" + std::to_string(params) + "\t" +
           (connected ? "1" : "0") + "\t0:01:30\t" + (connected ? f[11] : "0:00:00") + "\t\"" +
           (f[8] == "O" ? "" : "Busy signal detected") +
           "\"\t\"\"\t\"\"\t\"\"\t\"fax\"\t\"00 00 00\"\n";
  }
  return out;
}

// Harvest the transfer log at `path` into the master (appending).
double harvest_transfer(testkit::Harness& h, const std::filesystem::path& path) {
  h.terminal.type("NY");
  const auto start = Clock::now();
  tools::harvest::run(h.ctx, {tools::harvest::LogSource::Kind::transfer_log, path});
  return seconds_since(start);
}

// The send log and the same records as a transfer log, each harvested into
// the same master: the best times of `rounds` and the ratio.
void transfer_log_rounds(const std::string& log, const std::string& master, int rounds) {
  const std::string xfer = transfer_log_of(log);
  std::printf("transfer log: the same %zu records as SEND lines, %zu bytes\n",
              static_cast<std::size_t>(std::count(xfer.begin(), xfer.end(), '\n')), xfer.size());
  double best_send = 1e9;
  double best_xfer = 1e9;
  for (int i = 0; i < rounds; ++i) {
    testkit::Harness a;
    a.drive.write("QL2FAX/FAXSEND.LOG", log);
    a.drive.write("TELDROP/MASTER.FIL", master);
    const double send = harvest(a, nullptr);
    testkit::Harness b;
    const std::filesystem::path path = b.drive.path("xferfaxlog");
    testkit::write_host_file(path, xfer);
    b.drive.write("TELDROP/MASTER.FIL", master);
    const double t = harvest_transfer(b, path);
    const std::string from_send = a.drive.read("TELDROP/MASTER.FIL");
    const std::string from_xfer = b.drive.read("TELDROP/MASTER.FIL");
    std::printf("round %d: send log %.1f ms, transfer log %.1f ms (master %zu bytes, %s)\n", i + 1,
                send * 1e3, t * 1e3, from_xfer.size(),
                from_send == from_xfer ? "the same bytes" : "NOT the same bytes");
    best_send = std::min(best_send, send);
    best_xfer = std::min(best_xfer, t);
  }
  std::printf("best: send log %.1f ms, transfer log %.1f ms, ratio transfer log/send log %.2f\n",
              best_send * 1e3, best_xfer * 1e3, best_xfer / best_send);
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
  transfer_log_rounds(log, master, rounds);

  if (large_mb > 0) large_log(large_mb, master);
  return 0;
}
