#include "support/OtherUsers.h"

#include <cstdlib>
#include <stdexcept>

namespace testkit {

namespace fs = std::filesystem;

OtherUsers::OtherUsers() {
  std::string dir = (fs::temp_directory_path() / "teldrop-bin-XXXXXX").string();
  if (!::mkdtemp(dir.data())) throw std::runtime_error("mkdtemp");
  dir_ = dir;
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
  return {"setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
          groups.empty() ? "--clear-groups" : "--groups=" + groups};
}

}  // namespace testkit
