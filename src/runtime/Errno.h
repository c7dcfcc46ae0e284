// The failure codes for what the system reports: every errno value a file
// operation meets maps to exactly one failure code.
#pragma once

#include <filesystem>

#include "runtime/Failure.h"

namespace runtime {

// The failure code for an errno value met on `path`. A missing
// entry (ENOENT) is a missing file when the folder of `path` exists and a
// missing path when it does not; an errno without a row is an internal
// error.
Code code_for_errno(int err, const std::filesystem::path& path);

}  // namespace runtime
