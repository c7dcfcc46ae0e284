/*
 * Helpers for running the program under other accounts. OtherUsers copies TELDROP_BINARY into a
 * fresh mkdtemp directory that all users may enter and execute, and builds a setpriv argument
 * prefix. OfficeAccounts runs groupadd and useradd only for a gid or uid the system does not know
 * yet, and records what it created so that its destructor deletes just those. Both destructors
 * ignore failures while cleaning up.
 */
#include "support/OtherUsers.h"

#include <grp.h>
#include <pwd.h>

#include <cstdlib>
#include <stdexcept>

namespace testkit {

namespace fs = std::filesystem;

OtherUsers::OtherUsers() {
  std::string dir = (fs::temp_directory_path() / "teldrop-bin-XXXXXX").string();
  if (!::mkdtemp(dir.data())) throw std::runtime_error("mkdtemp");
  dir_ = dir;
  // Mode 0755: owner rwx, group and others r-x. The mkdtemp directory starts at 0700, so another
  // uid could neither enter it nor run the copy until these are applied.
  const fs::perms everyone = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
  fs::copy_file(TELDROP_BINARY, binary());
  fs::permissions(dir_, everyone);
  fs::permissions(binary(), everyone);
}

OtherUsers::~OtherUsers() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::vector<std::string> OtherUsers::as(int uid, int gid, const std::string& groups) {
  // An empty `groups` clears the supplementary groups. For example, as(1001, 1001, "") gives
  // setpriv --reuid=1001 --regid=1001 --clear-groups.
  return {"setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
          groups.empty() ? "--clear-groups" : "--groups=" + groups};
}

OfficeAccounts::OfficeAccounts(int gid, const std::string& group,
                               const std::vector<Member>& members) {
  // Only the gid is looked up; a group that already has this gid is kept and never recorded for
  // deletion.
  if (::getgrgid(static_cast<gid_t>(gid)) == nullptr) {
    if (std::system(("groupadd -g " + std::to_string(gid) + " " + group).c_str()) != 0)
      throw std::runtime_error("groupadd " + group);
    added_group_ = group;
  }
  for (const Member& m : members) {
    // The test is by uid, not name; an account that already exists is skipped and left out of
    // added_users_, so it is never deleted.
    if (::getpwuid(static_cast<uid_t>(m.uid)) != nullptr) continue;
    const std::string add = "useradd -M -N -d /nonexistent -s /usr/sbin/nologin -u " +
                            std::to_string(m.uid) + " -g " + std::to_string(gid) + " " + m.name;
    if (std::system(add.c_str()) != 0) throw std::runtime_error("useradd " + m.name);
    added_users_.push_back(m.name);
  }
}

OfficeAccounts::~OfficeAccounts() {
  for (const std::string& name : added_users_) std::system(("userdel " + name).c_str());
  if (!added_group_.empty()) std::system(("groupdel " + added_group_).c_str());
}

}  // namespace testkit
