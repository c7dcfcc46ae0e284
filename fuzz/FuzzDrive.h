// What the tool fuzzers share: one scratch drive for the whole run, on
// tmpfs when there is one (the harvest syncs its new master), emptied
// before each input, an invariant check that aborts, and a headless
// session that runs the whole program.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "console/Console.h"
#include "shell/Session.h"
#include "support/Harness.h"
#include "support/HeadlessTerminal.h"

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

// The whole program on the run's drive: a session on a headless terminal,
// with the fixed clock.
struct Program {
  // Run the program on `keys`: its exit status, or -1 when it is left
  // waiting for a key. Files are closed afterwards either way.
  int run(std::string_view keys) {
    terminal.type(keys);
    try {
      return session.run_menu();
    } catch (const testkit::ScriptExhausted&) {
      session.files.close_all();
      return -1;
    }
  }

  testkit::HeadlessTerminal terminal;
  shell::Session session{
      terminal,
      drive().root(),
      {.console = {.sound_tones_in_real_time = false}, .clocks = {.wall = testkit::fixed_time}}};
  console::Console& con = session.con;
};

}  // namespace fuzzkit
