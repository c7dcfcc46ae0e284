// DOS names on drive C: mapped onto a directory of the host.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace runtime {

// Maps DOS paths (C:\TELDROP\MASTER.FIL) onto a directory: drive C: is the
// root. Existing names are found without regard to case (an exact
// upper-case name wins); new names are upper case.
class DriveMap {
 public:
  explicit DriveMap(std::filesystem::path root) : root_(std::move(root)) {}
  const std::filesystem::path& root() const { return root_; }
  // The host path for a DOS name; names are upper-cased first.
  std::filesystem::path resolve(std::string_view dos_name) const;

 private:
  std::filesystem::path root_;
};

// True for a name on a drive other than C: ("D:\X").
bool names_other_drive(std::string_view name);

}  // namespace runtime
