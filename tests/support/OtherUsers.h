// Running the real program as other users: a copy of the binary that every
// user may run, and the setpriv prefix that runs it as a given user with
// given groups (numeric ids: the kernel needs no account for them). Needs
// root.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

class OtherUsers {
 public:
  OtherUsers();
  ~OtherUsers();
  OtherUsers(const OtherUsers&) = delete;
  OtherUsers& operator=(const OtherUsers&) = delete;

  std::filesystem::path binary() const { return dir_ / "teldrop"; }
  // The prefix that runs a program as `uid`/`gid` with `groups`
  // (comma-separated ids; empty: none).
  static std::vector<std::string> as(int uid, int gid, const std::string& groups);

 private:
  std::filesystem::path dir_;
};

// Accounts for test users, so the system knows their names and groups
// (what the program reads to judge a colleague's rights): a group and its
// members, each with the group as its own. Added where missing for the
// life of the object, and only those added are removed afterwards.
class OfficeAccounts {
 public:
  struct Member {
    int uid;
    std::string name;
  };
  OfficeAccounts(int gid, const std::string& group, const std::vector<Member>& members);
  ~OfficeAccounts();
  OfficeAccounts(const OfficeAccounts&) = delete;
  OfficeAccounts& operator=(const OfficeAccounts&) = delete;

 private:
  std::vector<std::string> added_users_;
  std::string added_group_;
};

}  // namespace testkit
