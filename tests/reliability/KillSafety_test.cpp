// Kill safety of the real program: build/teldrop runs a large job in a
// pseudo-terminal (TERM=xterm, 80x25) and is killed with SIGKILL at random
// moments over the length of a whole run: a harvest (conversion, update,
// sort, rewrite), the dial list generator, both list converters and the
// report. After every kill the file the job writes (MASTER.FIL,
// FAXPHONE.LST, REPORT.TXT) is byte for byte either the old file or the
// complete new one, never anything between, and the files it only reads are
// byte-identical to before. The seed is printed on failure and can be fixed
// with TELDROP_KILL_SEED.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "sample/SampleData.h"
#include "support/Harness.h"
#include "support/PtyProgram.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kMaster = "TELDROP/MASTER.FIL";
constexpr const char* kTyped = "TELDROP/TYPED.LST";
constexpr const char* kLog = "QL2FAX/FAXSEND.LOG";

using testkit::PtyProgram;

constexpr const char* kList = "TELDROP/FAXPHONE.LST";
constexpr const char* kReport = "TELDROP/REPORT.TXT";

// A job: the drive's files before it, the keys that run it, and the file it
// replaces.
struct Job {
  std::string name;
  std::map<std::string, std::string> files;  // relative path -> bytes
  std::string keys;
  std::string written;
  bool dated = false;  // the new file shows the time: runs differ in digits only
};

// True when `a` and `b` differ at most in digits standing where digits stand.
bool same_but_digits(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool digits = std::isdigit(static_cast<unsigned char>(a[i])) &&
                        std::isdigit(static_cast<unsigned char>(b[i]));
    if (a[i] != b[i] && !digits) return false;
  }
  return true;
}

void lay_out(const testkit::ScratchDrive& d, const Job& job) {
  for (const auto& [path, bytes] : job.files) d.write(path, bytes);
}

ino_t inode_of(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Which stage the job was in, from the work files present.
std::string stage(const testkit::ScratchDrive& d) {
  if (d.exists("TELDROP/WORKC.FIL")) return "conversion";
  if (d.exists("TELDROP/WORKY.FIL")) return "update";
  if (d.exists("TELDROP/WORKZ.FIL")) return "duplicates";
  return "other";
}

// Kills `job` at random moments; after each, the written file is the old
// one or the complete new one, and every other file is as it was.
void kill_at_random_moments(const Job& job, int kills) {
  ASSERT_TRUE(fs::exists(TELDROP_BINARY)) << TELDROP_BINARY;
  // One whole run: when the new file replaces the old one, and what it is.
  std::string complete;
  Clock::duration whole{};
  {
    testkit::ScratchDrive d;
    lay_out(d, job);
    PtyProgram p(d.root());
    ASSERT_TRUE(p.wait_output(Clock::now() + std::chrono::seconds(10))) << "no first frame";
    const auto start = Clock::now();
    p.type(job.keys);
    const ino_t old_inode = inode_of(d.path(job.written));
    while (whole == Clock::duration{} && !p.exited() &&
           Clock::now() < start + std::chrono::seconds(40)) {
      p.run_until(Clock::now() + std::chrono::milliseconds(1));
      if (inode_of(d.path(job.written)) != old_inode) whole = Clock::now() - start;
    }
    ASSERT_NE(whole, Clock::duration{}) << job.name << ": the file was not replaced";
    p.run_until(Clock::now() + std::chrono::milliseconds(200));
    complete = d.read(job.written);
    ASSERT_NE(complete, job.files.count(job.written) ? job.files.at(job.written) : "");
  }

  const char* fixed = std::getenv("TELDROP_KILL_SEED");
  const unsigned seed =
      fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
  SCOPED_TRACE(job.name + ", seed " + std::to_string(seed) + " (set TELDROP_KILL_SEED to repeat)");
  std::mt19937 rng(seed);
  const auto whole_us = std::chrono::duration_cast<std::chrono::microseconds>(whole).count();
  // Most kills before the new file is in place, some after it.
  std::uniform_int_distribution<long long> delay_us(0, whole_us + whole_us / 4);

  const auto before = job.files.find(job.written);
  int old_kept = 0, new_complete = 0;
  std::map<std::string, int> stages;
  for (int k = 0; k < kills; ++k) {
    testkit::ScratchDrive d;
    lay_out(d, job);
    PtyProgram p(d.root());
    ASSERT_TRUE(p.wait_output(Clock::now() + std::chrono::seconds(10)));
    const long long us = delay_us(rng);
    p.type(job.keys);
    p.run_until(Clock::now() + std::chrono::microseconds(us));
    const std::string at = p.exited() ? "after the end" : stage(d);
    p.kill_now();
    ASSERT_TRUE(p.wait_exit(Clock::now() + std::chrono::seconds(5)));
    ++stages[at];

    const bool old =
        before == job.files.end() ? !d.exists(job.written) : d.read(job.written) == before->second;
    const std::string now = d.exists(job.written) ? d.read(job.written) : "";
    const bool whole_new = now == complete || (job.dated && same_but_digits(now, complete));
    EXPECT_TRUE(old || whole_new) << "kill " << k << " after " << us << " us (" << at << ")";
    old_kept += old;
    new_complete += whole_new;
    for (const auto& [path, bytes] : job.files) {
      if (path != job.written) {
        EXPECT_EQ(d.read(path), bytes) << path << ", kill " << k;
      }
    }
  }
  std::string summary;
  for (const auto& [name, n] : stages) summary += " " + name + ": " + std::to_string(n) + ";";
  std::printf(
      "[ kills    ] %s: %d kills, new file in place after %lld ms: old kept %d, "
      "new complete %d;%s\n",
      job.name.c_str(), kills, static_cast<long long>(whole_us / 1000), old_kept, new_complete,
      summary.c_str());
}

// Killed at random moments, the harvest never leaves MASTER.FIL anything
// but the old file or the complete new one, and never touches the log or
// the typed list.
TEST(KillSafety, SigkillAtRandomMomentsOfALargeHarvest) {
  const Job job{"harvest",
                {{kLog, sample::make_send_log(30000, 11)},
                 {kMaster, sample::make_master_file(5000, 12)},
                 {kTyped, sample::make_typed_list(50, 13)}},
                "2NY",
                kMaster};
  ASSERT_GT(job.files.at(kLog).size(), 2'000'000u);
  kill_at_random_moments(job, 40);
}

// The same for the dial list (generator and both converters) and the
// report: the earlier FAXPHONE.LST or REPORT.TXT, or the complete new one.
TEST(KillSafety, SigkillAtRandomMomentsOfTheListsAndTheReport) {
  const std::string master = sample::make_master_file(30000, 21);
  const Job jobs[] = {
      {"dial list generator",
       {{kMaster, master}, {kList, "earlier list"}},
       "1276-476-\r0000\r9999\r1\r",
       kList},
      {"master list converter", {{kMaster, master}, {kList, "earlier list"}}, "3", kList},
      {"typed list converter",
       {{kTyped, sample::make_typed_list(30000, 22)}, {kList, "earlier list"}},
       "4Y",
       kList},
      {"report", {{kMaster, master}, {kReport, "earlier report"}}, "5", kReport, true},
  };
  for (const Job& job : jobs) kill_at_random_moments(job, 15);
}

}  // namespace
