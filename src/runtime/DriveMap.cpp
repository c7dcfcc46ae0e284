// DOS names onto the host file system.
//
// Drive C: is the root directory. A name is upper-cased (a to z only), its
// drive prefix dropped, and each component between backslashes (or
// slashes) looked up in the directory reached so far without regard to
// case: an entry spelt exactly as asked wins, otherwise the first matching
// entry in name order, otherwise the upper-case name itself, so new files
// are created upper case. Empty, "." and ".." components are dropped, so no
// name reaches above the root.
#include "runtime/DriveMap.h"

#include <system_error>

#include "runtime/Text.h"

namespace runtime {

namespace fs = std::filesystem;

namespace {

// The entry of `dir` that stands for the upper-case component `want`.
std::string find_entry(const fs::path& dir, const std::string& want) {
  std::error_code ec;
  std::string best;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name == want) return name;
    if (upper(name) == want && (best.empty() || name < best)) best = name;
  }
  return best.empty() ? want : best;
}

}  // namespace

bool names_other_drive(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  char d = upper(name[0]);
  return d >= 'A' && d <= 'Z' && d != 'C';
}

fs::path DriveMap::resolve(std::string_view dos_name) const {
  std::string name = upper(dos_name);
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[0] == 'C' && rest[1] == ':') rest.remove_prefix(2);

  fs::path path = root_;
  bool in_existing_directory = true;
  while (!rest.empty()) {
    std::size_t cut = rest.find_first_of("\\/");
    std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    if (part.empty() || part == "." || part == "..") continue;
    std::string want(part);
    path /= in_existing_directory ? find_entry(path, want) : want;
    if (!rest.empty()) {
      std::error_code ec;
      in_existing_directory = in_existing_directory && fs::is_directory(path, ec);
    }
  }
  return path;
}

}  // namespace runtime
