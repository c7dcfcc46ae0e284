// The loop through a real HylaFAX server on this machine: a private spool,
// faxq and hfaxd on 127.0.0.1 and a fake modem that is always busy
// (tests/support/hylafax-server). teldrop send submits a dial list with the
// server's sendfax; the attempts' SEND lines come back through teldrop
// harvest --from-hylafax. Also sendfax's failures: no server, a server lost
// in the middle of a submission, no sendfax at all, and a log the user may
// not read.
//
// The test is skipped, saying so, only where HylaFAX is not installed
// (scripts/install-deps --hylafax installs it); it needs root, as CI runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "formats/TransferLog.h"
#include "runtime/Process.h"
#include "support/Command.h"
#include "support/ScratchDrive.h"

namespace {

namespace fs = std::filesystem;
using testkit::Command;

const std::string kScript = std::string(TELDROP_SOURCE_DIR) + "/tests/support/hylafax-server";

// What is missing for a real server, empty when nothing is.
std::string missing_packages() {
  std::string missing;
  for (const char* path : {"/usr/sbin/faxq", "/usr/sbin/hfaxd", "/usr/lib/hylafax/bin/faxmodem",
                           "/usr/bin/sendfax", "/usr/bin/socat"}) {
    if (!fs::exists(path)) missing += std::string(missing.empty() ? "" : ", ") + path;
  }
  return missing;
}

#define NEED_HYLAFAX()                                                                           \
  do {                                                                                           \
    ASSERT_EQ(::geteuid(), 0u) << "needs root: the spool belongs to uucp, the modem is in /dev"; \
    const std::string missing = missing_packages();                                              \
    if (!missing.empty())                                                                        \
      GTEST_SKIP() << "HylaFAX is not installed (missing " << missing                            \
                   << "); scripts/install-deps --hylafax installs hylafax-server, "              \
                      "hylafax-client and socat. THIS TEST DID NOT RUN.";                        \
  } while (0)

// A private server in a scratch folder, stopped and cleaned up at the end.
class Server {
 public:
  Server()
      : dir_(fs::temp_directory_path() /
             ("teldrop-hylafax-" + std::to_string(::getpid()) + "-" + std::to_string(++count_))) {
    fs::remove_all(dir_);
    const runtime::ProcessResult r = runtime::run_process({kScript, "start", dir_.string()});
    started_ = r.status == 0;
    EXPECT_TRUE(started_) << r.err;
    port_ = r.out.substr(0, r.out.find('\n'));
  }
  ~Server() {
    runtime::run_process({kScript, "stop", dir_.string()});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool started() const { return started_; }
  std::string host() const { return "localhost:" + port_; }
  fs::path log() const { return dir_ / "spool/log/xferfaxlog"; }
  fs::path spool() const { return dir_ / "spool"; }
  void kill_hfaxd() const { runtime::run_process({kScript, "kill-hfaxd", dir_.string()}); }

  // The log's lines once it holds `n` SEND lines (at most `limit` to wait).
  std::vector<std::string> wait_for_sends(std::size_t n, std::chrono::seconds limit) const {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
      std::vector<std::string> sends;
      std::ifstream in(log());
      for (std::string line; std::getline(in, line);) {
        if (line.find("\tSEND\t") != std::string::npos) sends.push_back(line);
      }
      if (sends.size() >= n || std::chrono::steady_clock::now() > until) return sends;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }

 private:
  static inline int count_ = 0;
  fs::path dir_;
  bool started_ = false;
  std::string port_;
};

// The TAB-separated fields of a log line, unquoted.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, '\t');) out.push_back(formats::unquote_field(f));
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A drive with a dial list made by the typed list converter, and a
// document.
struct Office {
  testkit::ScratchDrive drive;
  fs::path document;

  explicit Office(const std::string& typed) : document(drive.path("offer.txt")) {
    drive.write("TELDROP/TYPED.LST", typed);
    drive.write("offer.txt", "This week's offer.\n");
    const testkit::CommandResult made = testkit::run_command(drive.root(), {"convert-typed"});
    EXPECT_EQ(made.status, 0) << made.err;
  }
};

// A dial list through the server and back: the jobs printed are the
// server's, each attempt's SEND line carries the number and the tag as
// sent, the harvest reads them back (from the option and from the drive's
// setting) and saves none of the busy calls; the log is only read.
TEST(HylaFax, SendThenHarvest) {
  NEED_HYLAFAX();
  Office office(
      "555-0100,Jones Printing\r\n555-0101,A|B Ltd\r\n555-0102,\r\n1 555 0103,Say \"hi\" Co\r\n");
  Server server;
  ASSERT_TRUE(server.started());

  const testkit::CommandResult sent = testkit::run_command(
      office.drive.root(), {"send", "--host", server.host(), office.document.string()});
  ASSERT_EQ(sent.status, 0) << sent.err;
  EXPECT_EQ(sent.err, "");
  // number -> destination and tag as sent
  const std::map<std::string, std::pair<std::string, std::string>> sent_as = {
      {"555-0100", {"Jones Printing@555-0100", "Jones Printing|offer.txt"}},
      {"555-0101", {"A|B Ltd@555-0101", "A B Ltd|offer.txt"}},
      {"555-0102", {"555-0102", "NAME|offer.txt"}},
      {"1-555-0103", {"Say \"hi\" Co@1-555-0103", "Say \"hi\" Co|offer.txt"}},
  };
  const std::vector<std::string> out = lines_of(sent.out);
  ASSERT_EQ(out.size(), 5u) << sent.out;
  EXPECT_EQ(out[4], "4 jobs submitted");
  std::map<std::string, std::string> id_of;  // number -> job id printed
  const std::string numbers[] = {"555-0100", "555-0101", "555-0102", "1-555-0103"};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string& line = out[i];
    ASSERT_EQ(line.rfind("job ", 0), 0u) << line;
    const std::string id = line.substr(4, line.find(':') - 4);
    EXPECT_EQ(line, "job " + id + ": entry " + std::to_string(i + 1) + ", " +
                        sent_as.at(numbers[i]).first);
    id_of[numbers[i]] = id;
  }

  const std::vector<std::string> sends = server.wait_for_sends(4, std::chrono::seconds(90));
  ASSERT_EQ(sends.size(), 4u) << "the server did not log every attempt in time";
  std::string log_text;
  for (const std::string& line : sends) {
    log_text += line + "\n";
    const std::vector<std::string> f = fields(line);
    ASSERT_GE(f.size(), 19u) << line;
    const std::string& number = f[7];
    ASSERT_TRUE(sent_as.count(number)) << line;
    EXPECT_EQ(f[4], id_of[number]) << "the job id printed is the server's: " << line;
    EXPECT_EQ(f[5], sent_as.at(number).second) << line;
    EXPECT_EQ(f[13], "Busy signal detected") << line;
    formats::SendRecord record;
    ASSERT_EQ(formats::read_transfer_line(line, record), formats::TransferLine::send);
    EXPECT_EQ(record.fax_number(), number);
    EXPECT_EQ(record.baud(), "0");
  }
  std::cout << "teldrop send:\n" << sent.out << "xferfaxlog:\n" << log_text;

  const std::string old_master = "555-0100,01 02 24,09:00,96,OLD,0:01:00,O,Old,old.ps\r\n";
  office.drive.write("TELDROP/MASTER.FIL", old_master);
  const std::string log_before = testkit::read_host_file(server.log());
  const testkit::CommandResult harvested = testkit::run_command(
      office.drive.root(), {"harvest", "--append", "--from-hylafax", server.log().string()});
  EXPECT_EQ(harvested.status, 0) << harvested.err;
  EXPECT_NE(harvested.out.find("....... COMPLETED!!!!......... 0  of  4"), std::string::npos)
      << harvested.out;
  EXPECT_EQ(office.drive.read("TELDROP/MASTER.FIL"), old_master) << "busy calls are not saved";

  // The drive's setting: a plain harvest reads the same log.
  office.drive.write("TELDROP/HYLAFAX.SET", server.log().string() + "\n");
  const testkit::CommandResult by_setting =
      testkit::run_command(office.drive.root(), {"harvest", "--new"});
  EXPECT_EQ(by_setting.status, 0) << by_setting.err;
  EXPECT_NE(by_setting.out.find("....... COMPLETED!!!!......... 0  of  4"), std::string::npos)
      << by_setting.out;
  EXPECT_EQ(office.drive.read("TELDROP/MASTER.FIL"), "");
  EXPECT_EQ(testkit::read_host_file(server.log()).substr(0, log_before.size()), log_before);

  // As a user the log (mode 600, the server's) does not admit: stopped
  // before MASTER.FIL is touched.
  office.drive.write("TELDROP/MASTER.FIL", old_master);
  fs::remove(office.drive.path("TELDROP/HYLAFAX.SET"));
  runtime::run_process({"chown", "-R", "nobody:nogroup", office.drive.root().string()});
  const runtime::ProcessResult denied = runtime::run_process(
      {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", TELDROP_BINARY, "--drive",
       office.drive.root().string(), "harvest", "--new", "--from-hylafax", server.log().string()});
  EXPECT_EQ(denied.status, 1);
  EXPECT_EQ(denied.err, "teldrop: Error in LOG STRIP program, could not read " +
                            server.log().string() + ": access denied\n");
  EXPECT_EQ(office.drive.read("TELDROP/MASTER.FIL"), old_master);
}

// A server lost in the middle of a submission: the jobs printed are in
// the server's queue, the message says which entries went and which did
// not, and the status is 1.
TEST(HylaFax, ServerLostMidway) {
  NEED_HYLAFAX();
  testkit::ScratchDrive drive;
  drive.write("offer.txt", "This week's offer.\n");
  ASSERT_EQ(testkit::run_command(drive.root(), {"dial", "555-", "0000", "0059"}).status, 0);
  Server server;
  ASSERT_TRUE(server.started());

  Command send(drive.root(), {"send", "--host", server.host(), drive.path("offer.txt").string()});
  // Wait until the server holds a few jobs, then take it away.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    std::size_t jobs = 0;
    for (const auto& e : fs::directory_iterator(server.spool() / "sendq"))
      jobs += e.path().filename().string().rfind('q', 0) == 0;
    if (jobs >= 3 || std::chrono::steady_clock::now() > until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  server.kill_hfaxd();
  ASSERT_TRUE(send.wait(std::chrono::seconds(30)));
  EXPECT_EQ(send.status(), 1);
  const std::vector<std::string> out = lines_of(send.out());
  ASSERT_GE(out.size(), 1u) << send.err();
  ASSERT_LT(out.size(), 60u);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::string id = out[i].substr(4, out[i].find(':') - 4);
    EXPECT_EQ(out[i], "job " + id + ": entry " + std::to_string(i + 1) + ", 555-" +
                          (i < 10 ? "000" : "00") + std::to_string(i));
    EXPECT_TRUE(fs::exists(server.spool() / "sendq" / ("q" + id))) << out[i];
  }
  const std::string k = std::to_string(out.size());
  const std::vector<std::string> err = lines_of(send.err());
  ASSERT_EQ(err.size(), 3u) << send.err();
  EXPECT_EQ(err[0].rfind("teldrop: sendfax failed: ", 0), 0u) << err[0];
  EXPECT_EQ(err[1], out.size() == 1 ? "teldrop: submitted: entry 1 (its job is listed above)"
                                    : "teldrop: submitted: entries 1 to " + k +
                                          " (their jobs are listed above)");
  EXPECT_EQ(err[2], "teldrop: not submitted: entries " + std::to_string(out.size() + 1) + " to 60");
}

// No server listening, and no sendfax at all: nothing submitted, status 1,
// the reason given.
TEST(HylaFax, SendfaxFailures) {
  NEED_HYLAFAX();
  testkit::ScratchDrive drive;
  drive.write("offer.txt", "This week's offer.\n");
  ASSERT_EQ(testkit::run_command(drive.root(), {"dial", "555-", "0100", "0102"}).status, 0);
  const std::string document = drive.path("offer.txt").string();

  const testkit::CommandResult unreachable =
      testkit::run_command(drive.root(), {"send", "--host", "127.0.0.1:1", document});
  EXPECT_EQ(unreachable.status, 1);
  EXPECT_EQ(unreachable.out, "");
  EXPECT_EQ(unreachable.err,
            "teldrop: sendfax failed: Can not reach service 1 at host \"127.0.0.1\".\n"
            "teldrop: nothing was submitted\n");

  const runtime::ProcessResult no_client =
      runtime::run_process({"env", "PATH=/nonexistent", TELDROP_BINARY, "--drive",
                            drive.root().string(), "send", document});
  EXPECT_EQ(no_client.status, 1);
  EXPECT_EQ(no_client.out, "");
  EXPECT_EQ(no_client.err,
            "teldrop: sendfax could not be run: No such file or directory (it comes with the "
            "package hylafax-client)\nteldrop: nothing was submitted\n");
}

}  // namespace
