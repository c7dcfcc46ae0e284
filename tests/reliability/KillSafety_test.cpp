// Kill safety of the real program: build/teldrop runs a large harvest in a
// pseudo-terminal (TERM=xterm, 80x25) and is killed with SIGKILL at random
// moments over the length of a whole run (conversion, update, sort,
// rewrite). After every kill MASTER.FIL is byte for byte either the old file
// or the complete new one, never anything between; FAXSEND.LOG and
// TYPED.LST are byte-identical to before. The seed is printed on failure and
// can be fixed with TELDROP_KILL_SEED.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "support/Harness.h"
#include "support/SampleData.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kMaster = "TELDROP/MASTER.FIL";
constexpr const char* kTyped = "TELDROP/TYPED.LST";
constexpr const char* kLog = "QL2FAX/FAXSEND.LOG";

// The program running in a pseudo-terminal on a drive; its output is read
// and dropped so that it never blocks on a full terminal.
class PtyProgram {
 public:
  explicit PtyProgram(const fs::path& drive) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
      throw std::runtime_error("no pseudo-terminal");
    const std::string slave_name = ptsname(master_);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &ws);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      setsid();
      const int slave = open(slave_name.c_str(), O_RDWR);
      if (slave < 0) _exit(120);
      ioctl(slave, TIOCSCTTY, 0);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      if (slave > 2) close(slave);
      setenv("TERM", "xterm", 1);
      setenv("LANG", "C.UTF-8", 1);
      const std::string drive_arg = drive.string();
      execl(TELDROP_BINARY, "teldrop", "--drive", drive_arg.c_str(), static_cast<char*>(nullptr));
      _exit(121);
    }
  }
  ~PtyProgram() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      wait_exit(Clock::now() + std::chrono::seconds(5));
    }
    if (master_ >= 0) close(master_);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Read output until some has come (the first frame) or the time is up.
  bool wait_output(Clock::time_point until) {
    while (Clock::now() < until) {
      if (drain(20) > 0) return true;
    }
    return false;
  }
  void type(const std::string& keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
      throw std::runtime_error("cannot type");
  }
  // Drain output until `until`, or until the program has exited.
  void run_until(Clock::time_point until) {
    while (!exited_ && Clock::now() < until) {
      drain(5);
      reap();
    }
  }
  // Wait for the program to end; false when it is still running at `until`.
  bool wait_exit(Clock::time_point until) {
    run_until(until);
    return exited_;
  }
  void kill_now() { kill(pid_, SIGKILL); }
  bool exited() const { return exited_; }
  int wait_status() const { return status_; }

 private:
  std::size_t drain(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return 0;
    char buf[65536];
    const ssize_t n = read(master_, buf, sizeof buf);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  void reap() {
    if (exited_) return;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
};

struct Files {
  std::string log, master, typed;
};

void lay_out(const testkit::ScratchDrive& d, const Files& f) {
  d.write(kLog, f.log);
  d.write(kMaster, f.master);
  d.write(kTyped, f.typed);
}

ino_t inode_of(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Which stage the harvest was in, from the work files present.
std::string stage(const testkit::ScratchDrive& d) {
  if (d.exists("TELDROP/WORKC.FIL")) return "conversion";
  if (d.exists("TELDROP/WORKY.FIL")) return "update";
  if (d.exists("TELDROP/WORKS.FIL")) return "rewrite";
  return "start, sort or end";
}

// Killed at random moments, the harvest never leaves MASTER.FIL anything
// but the old file or the complete new one, and never touches the log or
// the typed list.
TEST(KillSafety, SigkillAtRandomMomentsOfALargeHarvest) {
  ASSERT_TRUE(fs::exists(TELDROP_BINARY)) << TELDROP_BINARY;
  const Files before{testkit::make_send_log(30000, 11), testkit::make_master_file(5000, 12),
                     testkit::make_typed_list(50, 13)};
  ASSERT_GT(before.log.size(), 2'000'000u);

  // One whole run: when the new master replaces the old one, and the
  // master it leaves.
  std::string complete;
  Clock::duration whole{};
  {
    testkit::ScratchDrive d;
    lay_out(d, before);
    PtyProgram p(d.root());
    ASSERT_TRUE(p.wait_output(Clock::now() + std::chrono::seconds(10))) << "no first frame";
    const auto start = Clock::now();
    p.type("2NY");
    const ino_t old_inode = inode_of(d.path(kMaster));
    while (!p.exited() && Clock::now() < start + std::chrono::seconds(40)) {
      p.run_until(Clock::now() + std::chrono::milliseconds(1));
      if (whole == Clock::duration{} && inode_of(d.path(kMaster)) != old_inode)
        whole = Clock::now() - start;
    }
    ASSERT_TRUE(p.exited()) << "the harvest did not finish";
    ASSERT_NE(whole, Clock::duration{}) << "MASTER.FIL was not replaced";
    ASSERT_TRUE(WIFEXITED(p.wait_status()));
    EXPECT_EQ(WEXITSTATUS(p.wait_status()), 0);
    complete = d.read(kMaster);
    ASSERT_NE(complete, before.master);
  }

  const char* fixed = std::getenv("TELDROP_KILL_SEED");
  const unsigned seed = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10))
                              : std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (set TELDROP_KILL_SEED to repeat)");
  std::mt19937 rng(seed);
  const auto whole_us = std::chrono::duration_cast<std::chrono::microseconds>(whole).count();
  // Most kills before the new master is in place, some after it.
  std::uniform_int_distribution<long long> delay_us(0, whole_us + whole_us / 4);

  constexpr int kKills = 40;
  int old_kept = 0, new_complete = 0;
  std::map<std::string, int> stages;
  for (int k = 0; k < kKills; ++k) {
    testkit::ScratchDrive d;
    lay_out(d, before);
    PtyProgram p(d.root());
    ASSERT_TRUE(p.wait_output(Clock::now() + std::chrono::seconds(10)));
    const long long us = delay_us(rng);
    p.type("2NY");
    p.run_until(Clock::now() + std::chrono::microseconds(us));
    const std::string at = p.exited() ? "after the end" : stage(d);
    p.kill_now();
    ASSERT_TRUE(p.wait_exit(Clock::now() + std::chrono::seconds(5)));
    ++stages[at];

    const std::string master = d.read(kMaster);
    const bool old = master == before.master;
    const bool whole_new = master == complete;
    EXPECT_TRUE(old || whole_new) << "kill " << k << " after " << us << " us (" << at
                                  << "): MASTER.FIL is " << master.size() << " bytes";
    old_kept += old;
    new_complete += whole_new;
    EXPECT_EQ(d.read(kLog), before.log) << "kill " << k;
    EXPECT_EQ(d.read(kTyped), before.typed) << "kill " << k;
  }
  std::string summary;
  for (const auto& [name, n] : stages) summary += " " + name + ": " + std::to_string(n) + ";";
  std::printf("[ kills    ] %d kills, new master in place after %lld ms: old master kept %d, "
              "new complete %d;%s\n",
              kKills, static_cast<long long>(whole_us / 1000), old_kept, new_complete,
              summary.c_str());
}

}  // namespace
