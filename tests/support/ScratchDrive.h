// A scratch drive C: in a temporary directory, and the file layer on it,
// for tests of the runtime and the formats (no screen).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/Files.h"

namespace testkit {

// A temporary directory standing for drive C:, removed on destruction.
// Holds TELDROP/ and QL2FAX/ unless asked not to.
class ScratchDrive {
 public:
  explicit ScratchDrive(bool with_directories = true);
  ~ScratchDrive();
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path path(std::string_view relative) const { return root_ / relative; }
  // Write or read a whole file, relative to the root ("TELDROP/MASTER.FIL").
  void write(std::string_view relative, std::string_view bytes) const;
  std::string read(std::string_view relative) const;
  bool exists(std::string_view relative) const;

 private:
  std::filesystem::path root_;
};

// A scratch drive and the file layer on it, with the program's safeguards.
struct DriveFiles {
  explicit DriveFiles(bool with_directories = true);

  ScratchDrive drive;
  runtime::Files files;
};

// True when `number` names an open file of `files` (asked as the end
// test, which fails with code 52 for a number that names none and with 54
// for an output file).
bool is_open(runtime::Files& files, int number);

// True when some process, this one included, holds the drive lock of the
// host folder `folder` now; never waits.
bool drive_locked(const std::filesystem::path& folder);

// Read a whole host file; throws when it cannot.
std::string read_host_file(const std::filesystem::path& path);
void write_host_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace testkit
