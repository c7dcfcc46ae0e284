/*
 * Carries out the sharing rules by judging a name with lstat before opening it and checking it
 * with fstat after. Opens use O_NOFOLLOW and O_NONBLOCK, and a descriptor is kept only when it
 * still names the regular file that was judged (same device and inode). follow_links turns a chain
 * of symbolic links into a path whose folder is resolved. A link owned by another user is followed
 * only when user_may or user_may_change_in grants that owner the needed right; otherwise
 * link_refused words a refusal naming the owner. Failures come back as a Refusal instead of being
 * thrown.
 */
#include "runtime/SharedName.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "runtime/SystemCalls.h"

namespace runtime {

namespace fs = std::filesystem;

namespace {

// A chain may hold 16 links; a 17th link is met with hops at 16 and gives ELOOP.
constexpr int kMaxLinks = 16;

fs::path folder_of(const fs::path& name) {
  fs::path dir = name.parent_path();
  // A bare name such as "a.txt" has no parent, so its folder is the current one.
  return dir.empty() ? fs::path(".") : dir;
}

// The path a chain of links starting at `name` ends at, its folder
// resolved: 0 or an errno value.
int follow_links(const fs::path& name, fs::path& end) {
  fs::path p = name;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    if (hops == kMaxLinks) return ELOOP;
    char buf[PATH_MAX];
    // readlink does not end the text with a NUL, so only its n bytes are used.
    const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
    if (n < 0) return errno;
    const fs::path to(std::string(buf, static_cast<std::size_t>(n)));
    // A relative link target is read from the link's own folder: link "d/x" pointing to "y"
    // continues at "d/y".
    p = to.is_absolute() ? to : folder_of(p) / to;
  }
  const fs::path leaf = p.filename();
  // A leaf that is empty (as in "d/"), "." or ".." names a folder, not a file.
  if (leaf.empty() || leaf == "." || leaf == "..") return EISDIR;
  // Only the folder goes through realpath; the leaf is either missing or not a link when the loop
  // ends, so it is kept as it is.
  char* dir = ::realpath(folder_of(p).c_str(), nullptr);
  if (dir == nullptr) return errno;
  end = fs::path(dir) / leaf;
  std::free(dir);
  return 0;
}

std::string right_words(Right right) {
  return right == Right::read ? "read" : "write";
}

Refusal link_refused(const fs::path& name, uid_t owner, const std::string& what) {
  return {EACCES, name.string() + " is a symbolic link of " + user_label(owner) + ", who " + what +
                      ": not followed"};
}

}  // namespace

int open_regular(const fs::path& path, int flags, const struct stat& st, Fd& fd) {
  fd.reset();
  fd.reset(retry_interrupted([&] {
    return ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }));
  // With O_NOFOLLOW, a link put in place after the lstat makes the open fail with ELOOP, which is
  // reported as a refusal (EACCES).
  if (!fd.is_open()) return errno == ELOOP ? EACCES : errno;
  struct stat now {};
  // A file swapped in between the lstat and the open has another device or inode and is refused.
  if (::fstat(fd.get(), &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != st.st_dev ||
      now.st_ino != st.st_ino) {
    fd.reset();
    return EACCES;
  }
  return 0;
}

int make_ready(int fd, struct stat& st) {
  if (::fstat(fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EISDIR;
  // O_NONBLOCK was needed only so that opening a pipe or device never waits; it is cleared so
  // later reads and writes wait again.
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return errno;
  return 0;
}

std::string kind_of(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "a symbolic link";
  if (S_ISFIFO(st.st_mode)) return "a pipe";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  // A regular file with more than one hard link gets its own words.
  if (S_ISREG(st.st_mode) && st.st_nlink > 1) return "a file with other names";
  return "a file";
}

Refusal open_existing(const fs::path& name, Right right, Fd& fd) {
  fd.reset();
  const int flags = right == Right::read ? O_RDONLY : O_WRONLY;
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return {errno};
  if (!S_ISLNK(st.st_mode)) {
    if (!S_ISREG(st.st_mode)) return {EISDIR};
    return {open_regular(name, flags, st, fd)};
  }
  const uid_t owner = st.st_uid;
  fs::path end;
  if (const int err = follow_links(name, end); err != 0) return {err};
  struct stat target {};
  if (::lstat(end.c_str(), &target) != 0) return {errno};
  if (!S_ISREG(target.st_mode)) {
    // A link of this user or root leading to a non-file is a plain EISDIR; another user's link
    // gets words naming its owner.
    if (is_own_or_root(owner)) return {EISDIR};
    return link_refused(name, owner, "leads it to " + kind_of(target));
  }
  if (const int err = open_regular(end, flags, target, fd); err != 0) return {err};
  // Only a foreign link's owner is judged, against the target's status and the ACL read from the
  // open descriptor.
  if (!is_own_or_root(owner) && !user_may(owner, target, has_acl(fd.get()), right)) {
    fd.reset();
    return link_refused(name, owner, "may not " + right_words(right) + " " + end.string());
  }
  // The link must still stand: a link swapped meanwhile was not judged.
  struct stat again {};
  if (::lstat(name.c_str(), &again) != 0 || again.st_ino != st.st_ino ||
      again.st_dev != st.st_dev) {
    fd.reset();
    return {EACCES};
  }
  return {};
}

Refusal create_fresh(const fs::path& name, const Privacy& privacy, Fd& fd) {
  fd.reset();
  struct stat st {};
  // An existing regular file is unlinked, never opened, so its content is neither read nor
  // overwritten; anything else under the name is refused with words.
  if (::lstat(name.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      return {EACCES,
              name.string() + " is " + kind_of(st) + " of " + user_label(st.st_uid) + ": not used"};
    }
    // A file an earlier run left: only its name goes, never its content.
    if (::unlink(name.c_str()) != 0) {
      // Only a removal refused for lack of rights gets words naming the file's owner; other errors
      // return the plain errno.
      if (errno != EACCES && errno != EPERM) return {errno};
      return {errno, name.string() + " belongs to " + user_label(st.st_uid) +
                         " and may not be removed: not overwritten"};
    }
  } else if (errno != ENOENT) {
    return {errno};
  }
  fd.reset(retry_interrupted([&] {
    // O_EXCL with O_NOFOLLOW fails with EEXIST when anything, a link included, appeared between
    // the unlink and this open.
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0600);
  }));
  if (!fd.is_open()) {
    const int err = errno;
    if (err == EEXIST) return {EACCES, name.string() + " was put there meanwhile: not used"};
    return {err};
  }
  struct stat made {};
  // Only its maker writes it: nobody adds to a file another run will read.
  if (::fstat(fd.get(), &made) == 0)
    ::fchmod(fd.get(), privacy.mode_for(made.st_gid) & ~mode_t{022});
  return {};
}

Refusal find_target(const fs::path& name, Target& target) {
  // The target is reset so that no field from an earlier use survives an early return.
  target = Target{};
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) {
    if (errno != ENOENT) return {errno};
    // A missing name that is not a link is its own target, with exists left false.
    target.path = name;
    return {};
  }
  if (!S_ISLNK(st.st_mode)) {
    if (!S_ISREG(st.st_mode)) return {EISDIR};
    target.path = name;
    target.exists = true;
    target.st = st;
    target.acl = has_acl(name);
    return {};
  }
  const uid_t owner = st.st_uid;
  target.via_link = true;
  if (const int err = follow_links(name, target.path); err != 0) return {err};
  struct stat dir {};
  const fs::path folder = folder_of(target.path);
  if (::stat(folder.c_str(), &dir) != 0) return {errno};
  const bool dir_acl = has_acl(folder);
  // A regular target needs the link owner's write right; a missing one needs the owner's right to
  // make files in the folder.
  if (::lstat(target.path.c_str(), &target.st) == 0) {
    if (!S_ISREG(target.st.st_mode)) {
      if (is_own_or_root(owner)) return {EISDIR};
      return link_refused(name, owner, "leads it to " + kind_of(target.st));
    }
    target.exists = true;
    target.acl = has_acl(target.path);
    if (!is_own_or_root(owner) && !user_may(owner, target.st, target.acl, Right::write))
      return link_refused(name, owner, "may not write " + target.path.string());
  } else if (errno != ENOENT) {
    return {errno};
  } else if (!is_own_or_root(owner) && !user_may_change_in(owner, dir, dir_acl, nullptr)) {
    return link_refused(name, owner, "may not make files in " + folder.string());
  }
  // A foreign link's owner is judged against the existing file's status, or with nullptr when the
  // target is missing.
  target.owner_may_rename =
      is_own_or_root(owner) ||
      user_may_change_in(owner, dir, dir_acl, target.exists ? &target.st : nullptr);
  return {};
}

}  // namespace runtime
