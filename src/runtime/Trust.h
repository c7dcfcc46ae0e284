// Who may do what in a shared folder, judged by a name's owner rather than
// by the process at work: a name planted by a colleague is trusted no
// further than that colleague's own rights. The rights come from the
// permission bits and the groups the system knows for the user:
// - root and the file's owner may everything (the owner can change the
//   bits);
// - a file with an access control list beyond its bits counts only its
//   others' bits for anyone else (its group bits are the list's upper
//   bound, not a right);
// - a user the system does not know has no groups.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace runtime {

enum class Right { read, write };

// True for this process's user and root: names they own are their own
// doing.
bool is_own_or_root(uid_t uid);

// "user ann (1001)", or "user 1001" for a user the system does not know.
std::string user_label(uid_t uid);

// True when `uid` may read or write the file of `st` (`acl`: the file has
// an access control list beyond its bits).
bool user_may(uid_t uid, const struct stat& st, bool acl, Right right);

// True when `uid` may add, remove or rename names in the folder `dir`
// (write and search; in a sticky folder only the names it owns, `entry`,
// unless it owns the folder). `entry` null: a new name.
bool user_may_change_in(uid_t uid, const struct stat& dir, bool dir_acl, const struct stat* entry);
// The same for this process, with the rights it really has.
bool i_may_change_in(const std::filesystem::path& dir, const struct stat* entry);

// The most a file made from others may let other people read: no more than
// each file it comes from allows, group rights only for that file's group.
class Privacy {
 public:
  // No more than the file of `st` allows.
  void limit_to(const struct stat& st, bool acl);
  // The mode for a new file of group `gid` (its owner may always read and
  // write it), under the process's umask.
  mode_t mode_for(gid_t gid) const;

 private:
  mode_t others_ = 0006;
  mode_t group_ = 0060;
  bool any_group_ = true;  // nothing has limited the group bits to a group yet
  gid_t gid_ = 0;
};

// True when the file open as `fd` has an access control list beyond its
// permission bits.
bool has_acl(int fd);
bool has_acl(const std::filesystem::path& path);

}  // namespace runtime
