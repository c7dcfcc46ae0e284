// Names in a folder that colleagues share: whatever another user has put
// under a name the program uses (a file, a symbolic link, a pipe, a
// device, a folder) is trusted no further than that user's own rights.
//
// - Nothing is opened before it is known to be a regular file, and every
//   open is non-blocking: a pipe or device is refused without waiting.
// - A symbolic link is followed only when it is this process's user's or
//   root's, or when its owner may itself read (to read) or write (to write)
//   the file it leads to, or add a name to that file's folder (to create
//   the file). Otherwise it is refused, with words naming it and its owner.
// - A file made afresh is never opened through anything planted: what an
//   earlier run left is removed first, anything else is refused.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>

#include "runtime/Fd.h"
#include "runtime/Trust.h"

namespace runtime {

// Why a name was not used: an errno value for the failure code and, for a
// name refused by the rules above, the words that say so (empty for a plain
// failure of the system).
struct Refusal {
  Refusal() = default;
  Refusal(int error, std::string words = {}) : err(error), why(std::move(words)) {}
  int err = 0;
  std::string why;
  explicit operator bool() const { return err != 0; }
};

// Open the regular file `path` with `flags`, never through a link and
// never waiting; it must still be the file of `st`. 0 or an errno value.
int open_regular(const std::filesystem::path& path, int flags, const struct stat& st, Fd& fd);

// Open an existing name to read, or to write in place (no truncation).
Refusal open_existing(const std::filesystem::path& name, Right right, Fd& fd);

// Create `name` afresh for writing, with the mode `privacy` allows, no
// one but this user writing it.
Refusal create_fresh(const std::filesystem::path& name, const Privacy& privacy, Fd& fd);

// A file opened by the rules above, made ready for reading or writing: its
// status in `st`, a regular file (EISDIR for anything else), its reads and
// writes waiting again. 0 or an errno value.
int make_ready(int fd, struct stat& st);

// Where the content of a whole file goes: the name itself, or the file a
// trusted link leads to.
struct Target {
  std::filesystem::path path;  // never a link; its folder fully resolved
  bool exists = false;
  struct stat st {};  // when it exists
  bool acl = false;   // it has an access control list beyond its bits
  bool via_link = false;
  // The link's owner may replace names in the target's folder (always
  // true without a link).
  bool owner_may_rename = true;
};
Refusal find_target(const std::filesystem::path& name, Target& target);

// Words for what stands at `st` ("a symbolic link", "a pipe", ...).
std::string kind_of(const struct stat& st);

}  // namespace runtime
