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

}  // namespace testkit
