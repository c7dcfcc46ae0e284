#include "runtime/Trust.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace runtime {

namespace {

constexpr const char* kAclName = "system.posix_acl_access";

struct Account {
  bool known = false;
  std::string name;
  std::vector<gid_t> groups;
};

Account account_of(uid_t uid) {
  Account a;
  std::vector<char> buf(16384);
  struct passwd pw {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || found == nullptr) return a;
  a.known = true;
  a.name = pw.pw_name;
  int count = 64;
  a.groups.resize(static_cast<std::size_t>(count));
  if (::getgrouplist(pw.pw_name, pw.pw_gid, a.groups.data(), &count) < 0) {
    a.groups.resize(static_cast<std::size_t>(count));
    ::getgrouplist(pw.pw_name, pw.pw_gid, a.groups.data(), &count);
  }
  a.groups.resize(static_cast<std::size_t>(std::max(count, 0)));
  if (std::find(a.groups.begin(), a.groups.end(), pw.pw_gid) == a.groups.end())
    a.groups.push_back(pw.pw_gid);
  return a;
}

bool in_group(uid_t uid, gid_t gid) {
  const Account a = account_of(uid);
  return std::find(a.groups.begin(), a.groups.end(), gid) != a.groups.end();
}

// The permission bits that apply to `uid` for the file of `st`.
mode_t bits_for(uid_t uid, const struct stat& st, bool acl) {
  if (uid == st.st_uid) return (st.st_mode >> 6) & 7;
  if (!acl && in_group(uid, st.st_gid)) return (st.st_mode >> 3) & 7;
  return st.st_mode & 7;
}

}  // namespace

bool is_own_or_root(uid_t uid) {
  return uid == 0 || uid == ::geteuid();
}

std::string user_label(uid_t uid) {
  const Account a = account_of(uid);
  const std::string number = std::to_string(uid);
  return a.known ? "user " + a.name + " (" + number + ")" : "user " + number;
}

bool user_may(uid_t uid, const struct stat& st, bool acl, Right right) {
  if (uid == 0 || uid == st.st_uid) return true;
  const mode_t want = right == Right::read ? 4 : 2;
  return (bits_for(uid, st, acl) & want) != 0;
}

bool user_may_change_in(uid_t uid, const struct stat& dir, bool dir_acl, const struct stat* entry) {
  if (uid == 0) return true;
  if ((bits_for(uid, dir, dir_acl) & 3) != 3) return false;
  if ((dir.st_mode & S_ISVTX) == 0 || entry == nullptr) return true;
  return uid == dir.st_uid || uid == entry->st_uid;
}

bool i_may_change_in(const std::filesystem::path& dir, const struct stat* entry) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  const uid_t me = ::geteuid();
  if (me == 0 || (st.st_mode & S_ISVTX) == 0 || entry == nullptr) return true;
  return me == st.st_uid || me == entry->st_uid;
}

void Privacy::limit_to(const struct stat& st, bool acl) {
  others_ &= st.st_mode & 0006;
  const mode_t group = acl ? 0 : st.st_mode & 0060;
  if (any_group_) {
    any_group_ = false;
    gid_ = st.st_gid;
    group_ &= group;
  } else if (gid_ != st.st_gid) {
    group_ = 0;
  } else {
    group_ &= group;
  }
}

mode_t Privacy::mode_for(gid_t gid) const {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const mode_t group = any_group_ || gid == gid_ ? group_ : 0;
  return ((0600 | group | others_) & ~mask) | 0600;
}

bool has_acl(int fd) {
  return ::fgetxattr(fd, kAclName, nullptr, 0) > 0;
}

bool has_acl(const std::filesystem::path& path) {
  return ::lgetxattr(path.c_str(), kAclName, nullptr, 0) > 0;
}

}  // namespace runtime
