// Attributes are read and written with the system's own calls, so every
// kind (user attributes, the access control list, security labels) keeps
// the system's encoding; nothing here interprets their values.
#include "runtime/Attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <string>
#include <vector>

namespace runtime {

namespace {

// The names in a list as llistxattr and flistxattr return it.
std::vector<std::string> split_names(const std::vector<char>& list) {
  std::vector<std::string> names;
  // Each name ends with a NUL, and the string stops at it. Example: "user.a\0user.b\0" gives two
  // names. Empty names are skipped.
  for (std::size_t i = 0; i < list.size();) {
    std::string name(list.data() + i);
    i += name.size() + 1;
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

template <typename Lister>
int list_names(Lister list, std::vector<std::string>& names) {
  for (;;) {
    // The first call asks only for the size and the second fills the buffer. ENOTSUP counts as no
    // attributes and returns 0 with `names` unchanged.
    const ssize_t size = list(nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? 0 : errno;
    std::vector<char> buf(static_cast<std::size_t>(size));
    const ssize_t got = list(buf.data(), buf.size());
    // The list grew between the two calls, so the size is asked again.
    if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
    if (got < 0) return errno;
    buf.resize(static_cast<std::size_t>(got));
    names = split_names(buf);
    return 0;
  }
}

template <typename Getter>
int value_of(Getter get, std::string& value) {
  for (;;) {
    // Same two-call pattern as `list_names`. ENOTSUP and ENODATA come back as errors here.
    const ssize_t size = get(nullptr, 0);
    if (size < 0) return errno;
    value.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = get(value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return errno;
    value.resize(static_cast<std::size_t>(got));
    return 0;
  }
}

}  // namespace

int copy_attributes(const std::filesystem::path& from, int to) {
  const char* path = from.c_str();
  std::vector<std::string> wanted;
  std::vector<std::string> present;
  // Both lists are read before anything changes, so the removals use the target's names as they
  // were.
  if (int err =
          list_names([&](char* b, std::size_t n) { return ::llistxattr(path, b, n); }, wanted);
      err != 0)
    return err;
  if (int err = list_names([&](char* b, std::size_t n) { return ::flistxattr(to, b, n); }, present);
      err != 0)
    return err;
  for (const std::string& name : present) {
    bool keep = false;
    for (const std::string& w : wanted) keep = keep || w == name;
    // ENODATA means the attribute has already gone, which is what the removal wanted.
    if (!keep && ::fremovexattr(to, name.c_str()) != 0 && errno != ENODATA) return errno;
  }
  for (const std::string& name : wanted) {
    std::string value;
    std::string now;
    if (int err = value_of(
            [&](char* b, std::size_t n) { return ::lgetxattr(path, name.c_str(), b, n); }, value);
        err != 0) {
      if (err == ENODATA) continue;  // gone meanwhile
      return err;
    }
    // An equal value already on the target is not rewritten. Any failure to read it falls through
    // to setting it.
    if (value_of([&](char* b, std::size_t n) { return ::fgetxattr(to, name.c_str(), b, n); },
                 now) == 0 &&
        now == value)
      continue;
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return errno;
  }
  return 0;
}

}  // namespace runtime
