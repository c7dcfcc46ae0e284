// Waiting for the drive while another teldrop holds it, and the texts that
// say so: the menu's notice, one line at the bottom of the screen, redrawn
// on every look at the lock (so Ctrl-C ends the program within a second, as
// the break request does at any output), and the screen as it was once the
// drive is free; a command's line on standard error. Both name the holder
// as its lock file describes it, shown as text only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "console/Console.h"
#include "runtime/DriveLock.h"

namespace shell {

class DriveWaitNotice {
 public:
  explicit DriveWaitNotice(console::Console& con) : con_(con) {}
  void operator()(const std::filesystem::path& folder, bool waiting,
                  const runtime::LockHolder& holder);

 private:
  console::Console& con_;
  std::optional<console::Screen> saved_;
};

// The notice's text, at most 79 characters: the holder when its lock file
// describes it ("Waiting for alice (pid 4242), at the harvest's question
// since 19:30:05"), the folder otherwise (its tail kept when it is long).
// `today` is the date text of now: a holder since today shows its time only.
std::string drive_wait_text(const std::filesystem::path& folder, const runtime::LockHolder& holder,
                            const std::string& today);

// A command's words for a busy drive, without "teldrop: " and the end:
// "another teldrop is working in FOLDER" and, when the lock file describes
// the holder, ": alice, process 4242, waiting for an answer at the harvest's
// question, since 12-01-2026 19:30:05".
std::string drive_held_text(const std::filesystem::path& folder, const runtime::LockHolder& holder);

}  // namespace shell
