// What the tool fuzzers share: one scratch drive for the whole run, on
// tmpfs when there is one (the harvest syncs its new master), emptied
// before each input, and an invariant check that aborts.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "support/Harness.h"

namespace fuzzkit {

// Abort (a finding) when an invariant does not hold.
inline void check(bool ok) {
  if (!ok) std::abort();
}

// The run's one drive C:.
inline testkit::ScratchDrive& drive() {
  static const bool on_tmpfs =
      std::filesystem::is_directory("/dev/shm") && setenv("TMPDIR", "/dev/shm", 1) == 0;
  static testkit::ScratchDrive d;
  (void)on_tmpfs;
  return d;
}

// Remove every file and folder inside TELDROP/ and QL2FAX/.
inline void empty_drive() {
  for (const char* dir : {"TELDROP", "QL2FAX"}) {
    for (const auto& e : std::filesystem::directory_iterator(drive().path(dir)))
      std::filesystem::remove_all(e.path());
  }
}

}  // namespace fuzzkit
