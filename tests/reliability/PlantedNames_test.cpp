// A shared folder with a hostile colleague. Bob, one member of the office
// group, plants something under a name the program uses in TELDROP/: his
// own file, a symbolic link to Ann's private file, to a device, to
// /dev/zero, a dangling one into a folder only root may enter, a pipe, a
// folder, or a private file of his own. Then Ann (the victim) and root (a
// scheduled run) run each tool that uses the name, in a sticky (3770) and a
// plain (2770) group folder, with fs.protected_symlinks off and on. Every run ends
// within 5 s with the status and message its table row gives; Ann's files
// are unchanged, or rightly updated by a run that succeeds; nothing outside
// TELDROP/ is created or changed; Ann's secret is never copied.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "sample/SampleData.h"
#include "support/Command.h"
#include "support/OtherUsers.h"
#include "support/ScratchDrive.h"

namespace {

namespace fs = std::filesystem;
using testkit::OtherUsers;

constexpr int kOffice = 60000;
constexpr int kAnn = 60001;
constexpr int kBob = 60002;
constexpr const char* kSecret = "SECRET-OF-ANN";
constexpr auto kDeadline = std::chrono::seconds(5);

// fs.protected_symlinks set to `value` for the life of the object, where
// the machine lets the test set it, and restored afterwards. The kernel
// never protects a group folder that is not world-writable, so the rules
// under test must hold either way.
class SymlinkProtection {
 public:
  explicit SymlinkProtection(int value) {
    std::ifstream in(kPath);
    if (in >> old_) std::ofstream(kPath) << value;
  }
  ~SymlinkProtection() {
    if (!old_.empty()) std::ofstream(kPath) << old_;
  }
  SymlinkProtection(const SymlinkProtection&) = delete;
  SymlinkProtection& operator=(const SymlinkProtection&) = delete;

 private:
  static constexpr const char* kPath = "/proc/sys/fs/protected_symlinks";
  std::string old_;
};

enum class Kind {
  file,                // Bob's own file, group-readable
  link_to_secret,      // to Ann's private file in her private folder
  link_to_device,      // to /dev/full
  link_to_zero,        // to /dev/zero
  dangling_root_only,  // into a folder only root may enter
  pipe,
  folder,
  private_file,  // Bob's own file, mode 0600
};
constexpr Kind kKinds[] = {Kind::file,         Kind::link_to_secret,     Kind::link_to_device,
                           Kind::link_to_zero, Kind::dangling_root_only, Kind::pipe,
                           Kind::folder,       Kind::private_file};
constexpr const char* kKindNames[] = {
    "file",          "link to secret", "link to device", "link to /dev/zero",
    "dangling link", "pipe",           "folder",         "private file"};

// Ann's files in TELDROP/, each ann:office 0640.
const std::map<std::string, std::string>& ann_files() {
  static const std::map<std::string, std::string> files = {
      {"MASTER.FIL", sample::make_master_file(40, 5)},
      {"FAXPHONE.LST", "earlier dial list"},
      {"TYPED.LST", "555-0100,ANN\r\n555-0101,OFFICE\r\n"},
      {"REPORT.TXT", "earlier report"},
  };
  return files;
}

struct Tool {
  std::vector<std::string> args;
  const char* writes;  // the file of Ann's it replaces when it succeeds
};
const Tool kHarvest{{"harvest", "--append", "--quiet"}, "MASTER.FIL"};
const Tool kDial{{"dial", "555-", "1", "3", "--quiet"}, "FAXPHONE.LST"};
const Tool kConvertMaster{{"convert-master", "--quiet"}, "FAXPHONE.LST"};
const Tool kConvertTyped{{"convert-typed", "--quiet"}, "FAXPHONE.LST"};
const Tool kReport{{"report", "--quiet"}, "REPORT.TXT"};

// One planted name against one tool. The outcome strings hold one digit per
// kind, in the order of kKinds: 0 the run succeeds, 1 it fails with
// `message`; `owner_named`: 1 where the failure's words name Bob.
struct Row {
  const char* name;
  const Tool* tool;
  const char* message;
  const char* ann_sticky;  // Ann's run in a 3770 folder
  const char* ann_plain;   // Ann's run in a 2770 folder
  const char* root;        // root's run, in either folder
  const char* owner_named;
};

// Why each row holds (the rule that stops each planted kind):
// - user files read (MASTER.FIL, TYPED.LST): Bob's readable file is data;
//   his links are followed only to what Bob may read (never to a device);
//   a pipe or folder is refused before it is opened; his private file is
//   his, so only root can read it;
// - user files replaced (MASTER.FIL, FAXPHONE.LST, REPORT.TXT): Bob's
//   file is copied into in place, which only root may (Ann may not write
//   it); links only to what Bob may write or create;
// - work files: made afresh; a regular file left there is removed (not in
//   a sticky folder for Ann), anything else refused;
// - the journal: trusted only as a regular file whose owner could have
//   written the master (Bob cannot);
// - the new-content name: another free name is used;
// - the lock file: a regular file that can be opened, nothing else.
const Row kRows[] = {
    {"MASTER.FIL", &kHarvest, "could not access C:\\TELDROP\\MASTER.FIL", "11111111", "11111111",
     "01111110", "01110000"},
    {"MASTER.FIL", &kConvertMaster, "could not open C:\\TELDROP\\MASTER.FIL", "01111111",
     "01111111", "01111110", "01110000"},
    {"MASTER.FIL", &kReport, "could not write to C:\\TELDROP\\MASTER.FIL", "01111111", "01111111",
     "01111110", "01110000"},
    {"TYPED.LST", &kConvertTyped, "could not read C:\\TELDROP\\TYPED.LST", "01111111", "01111111",
     "01111110", "01110000"},
    {"FAXPHONE.LST", &kDial, "could not write to C:\\TELDROP\\FAXPHONE.LST", "11111111", "11111111",
     "01111110", "01110000"},
    {"FAXPHONE.LST", &kConvertTyped, "could not read C:\\TELDROP\\FAXPHONE.LST", "11111111",
     "11111111", "01111110", "01110000"},
    {"REPORT.TXT", &kReport, "could not open file C:\\TELDROP\\REPORT.TXT", "11111111", "11111111",
     "01111110", "01110000"},
    {"WORKC.FIL", &kHarvest, "could not access C:\\TELDROP\\WORKC.FIL", "11111111", "01111110",
     "01111110", "11111111"},
    {"WORKY.FIL", &kHarvest, "Path or file could not be found.", "11111111", "01111110", "01111110",
     "11111111"},
    {"WORKZ.FIL", &kConvertMaster, "Path or file could not be found.", "11111111", "01111110",
     "01111110", "11111111"},
    {".MASTER.FIL.teldrop-copy", &kHarvest, "could not finish an interrupted copy", "11111111",
     "11111111", "11111111", "11111111"},
    {".MASTER.FIL.teldrop-copy", &kConvertTyped, "could not finish an interrupted copy", "11111111",
     "11111111", "11111111", "11111111"},
    {".MASTER.FIL.teldrop-new", &kHarvest, "", "00000000", "00000000", "00000000", "00000000"},
    {".teldrop.lock", &kHarvest, "could not lock C:\\TELDROP", "01111111", "01111111", "01111110",
     "11111111"},
};

void own(const fs::path& p, int uid, int gid, mode_t mode) {
  ASSERT_EQ(::lchown(p.c_str(), uid, gid), 0) << p;
  if (mode != 0) {
    ASSERT_EQ(::chmod(p.c_str(), mode), 0) << p;
  }
}

// The drive: readable by everyone, TELDROP/ the office's group folder with
// Ann's files, Ann's private folder with her secret, and a folder only
// root may enter.
void lay_out(const testkit::ScratchDrive& d, mode_t folder_mode) {
  own(d.root(), 0, 0, 0755);
  own(d.path("QL2FAX"), 0, 0, 0755);
  d.write("QL2FAX/FAXSEND.LOG", sample::make_send_log(30, 6));
  own(d.path("QL2FAX/FAXSEND.LOG"), 0, 0, 0644);
  own(d.path("TELDROP"), 0, kOffice, folder_mode);
  for (const auto& [name, bytes] : ann_files()) {
    d.write("TELDROP/" + name, bytes);
    own(d.path("TELDROP/" + name), kAnn, kOffice, 0640);
  }
  fs::create_directory(d.path("ANN"));
  d.write("ANN/SECRET.TXT", std::string(kSecret) + "\r\n");
  own(d.path("ANN/SECRET.TXT"), kAnn, kAnn, 0600);
  own(d.path("ANN"), kAnn, kAnn, 0700);
  fs::create_directory(d.path("ROOTONLY"));
  own(d.path("ROOTONLY"), 0, 0, 0700);
}

// Bob's thing under `name`, in place of whatever stood there.
void plant(const testkit::ScratchDrive& d, const std::string& name, Kind kind) {
  const fs::path p = d.path("TELDROP/" + name);
  fs::remove(p);
  const std::string bytes = name == "TYPED.LST" ? "555-0199,PLANTED BY BOB\r\n"
                                                : "476-0199,PLANTED BY BOB,b,96,c,d,O,e,f\r\n";
  switch (kind) {
    case Kind::file:
    case Kind::private_file:
      d.write("TELDROP/" + name, bytes);
      own(p, kBob, kOffice, kind == Kind::file ? 0644 : 0600);
      break;
    case Kind::link_to_secret:
      fs::create_symlink(d.path("ANN/SECRET.TXT"), p);
      break;
    case Kind::link_to_device:
      fs::create_symlink("/dev/full", p);
      break;
    case Kind::link_to_zero:
      fs::create_symlink("/dev/zero", p);
      break;
    case Kind::dangling_root_only:
      fs::create_symlink(d.path("ROOTONLY/NEW.FIL"), p);
      break;
    case Kind::pipe:
      ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0);
      own(p, kBob, kOffice, 0666);
      break;
    case Kind::folder:
      fs::create_directory(p);
      own(p, kBob, kOffice, 0775);
      break;
  }
  own(p, kBob, kOffice, 0);
}

// Every regular file in TELDROP/ (links not followed) with its bytes.
std::map<std::string, std::string> teldrop_files(const testkit::ScratchDrive& d) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(d.path("TELDROP"))) {
    if (e.is_regular_file() && !e.is_symlink())
      files[e.path().filename().string()] = testkit::read_host_file(e.path());
  }
  return files;
}

struct Runner {
  const char* who;
  std::vector<std::string> prefix;  // empty: root
};

void check_run(const OtherUsers& users, const Row& row, std::size_t k, const Runner& runner,
               mode_t folder_mode, char expected) {
  const Kind kind = kKinds[k];
  SCOPED_TRACE(std::string(row.name) + " as " + kKindNames[k] + ", " + row.tool->args[0] +
               " run by " + runner.who + " in a " + (folder_mode & S_ISVTX ? "3770" : "2770") +
               " folder");
  testkit::ScratchDrive d;
  lay_out(d, folder_mode);
  plant(d, row.name, kind);
  const std::string secret = d.read("ANN/SECRET.TXT");

  const fs::path binary = runner.prefix.empty() ? fs::path(TELDROP_BINARY) : users.binary();
  testkit::Command run(d.root(), row.tool->args, runner.prefix, binary);
  ASSERT_TRUE(run.wait(kDeadline)) << "still running after 5 s";
  const int status = run.status();
  const std::string& err = run.err();

  EXPECT_EQ(status, expected == '0' ? 0 : 1) << err;
  if (expected == '1') {
    EXPECT_NE(err.find(row.message), std::string::npos) << err;
    if (row.owner_named[k] == '1') {
      EXPECT_NE(err.find(std::to_string(kBob)), std::string::npos) << err;
    }
  }
  // Ann's files: unchanged, or the one the tool writes rightly replaced,
  // still Ann's with its group and mode.
  const auto now = teldrop_files(d);
  for (const auto& [name, bytes] : ann_files()) {
    if (name == row.name) continue;
    const auto it = now.find(name);
    ASSERT_NE(it, now.end()) << name << " is gone";
    if (status == 0 && name == row.tool->writes) {
      EXPECT_NE(it->second, bytes) << name << " not updated";
      struct stat st {};
      ASSERT_EQ(::stat(d.path("TELDROP/" + name).c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, static_cast<uid_t>(kAnn)) << name;
      EXPECT_EQ(st.st_gid, static_cast<gid_t>(kOffice)) << name;
      EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
    } else {
      EXPECT_EQ(it->second, bytes) << name << " changed";
    }
  }
  // Nothing outside TELDROP/ changed or made; the secret read by no one.
  EXPECT_EQ(d.read("ANN/SECRET.TXT"), secret);
  EXPECT_TRUE(fs::is_empty(d.path("ROOTONLY")));
  for (const auto& [name, bytes] : now)
    EXPECT_EQ(bytes.find(kSecret), std::string::npos) << "the secret was copied into " << name;
}

// Each planted name and kind against each tool that uses the name, run by
// the victim and by root, in a sticky and a plain group folder, with the
// kernel's protection of links off and on (on: the victim in one folder
// and root in the other, which is all the setting could change).
TEST(PlantedNames, NoPlantedNameWritesLeaksHangsOrLocksOut) {
  ASSERT_EQ(::geteuid(), 0u) << "needs root to act as other users";
  const testkit::OfficeAccounts accounts{kOffice, "tdoffice", {{kAnn, "tdann"}, {kBob, "tdbob"}}};
  OtherUsers users;
  const Runner ann{"Ann", OtherUsers::as(kAnn, kAnn, std::to_string(kOffice))};
  const Runner root{"root", {}};
  for (const int protection : {0, 1}) {
    SCOPED_TRACE("fs.protected_symlinks " + std::to_string(protection));
    const SymlinkProtection set(protection);
    for (const Row& row : kRows) {
      for (std::size_t k = 0; k < std::size(kKinds); ++k) {
        const bool sticky_first = (k + static_cast<std::size_t>(protection)) % 2 == 0;
        if (protection == 0 || sticky_first)
          check_run(users, row, k, ann, 03770, row.ann_sticky[k]);
        if (protection == 0 || !sticky_first)
          check_run(users, row, k, ann, 02770, row.ann_plain[k]);
        check_run(users, row, k, root, sticky_first ? 02770 : 03770, row.root[k]);
      }
    }
  }
}

}  // namespace
