// teldrop-sample: writes a realistic drive C: (QL2FAX/FAXSEND.LOG,
// TELDROP/TYPED.LST, TELDROP/MASTER.FIL) from testkit's deterministic
// generators. The same options always give the same bytes. Files that are
// already there are never overwritten unless asked; directories that exist
// under another letter case are used as they are, as the program finds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sample/SampleData.h"

namespace sample {

struct Options {
  std::filesystem::path drive;
  std::size_t records = 40;  // send log records
  std::size_t typed = 12;    // typed list records
  std::size_t master = 10;   // master file records
  std::uint64_t seed = 1991;
  sample::SendLogOptions log;
  bool force = false;  // overwrite files that are already there
  bool help = false;
  std::string error;  // set when the command line is not understood
};

// Reads the command line (without the program name).
Options parse_options(const std::vector<std::string>& args);

// The --help text.
std::string usage_text();

// Writes the three files; returns one line per file written, or throws
// std::runtime_error naming what went wrong (nothing is written then when
// the trouble is a file that is already there).
std::vector<std::string> write_drive(const Options& options);

}  // namespace sample
