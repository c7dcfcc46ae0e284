// The notice shown while another teldrop works on the drive: one line at
// the bottom of the screen, redrawn on every look at the lock (so Ctrl-C
// ends the program within a second, as the break request does at any
// output), and the screen as it was once the drive is free.
#pragma once

#include <filesystem>
#include <optional>

#include "console/Console.h"

namespace shell {

class DriveWaitNotice {
 public:
  explicit DriveWaitNotice(console::Console& con) : con_(con) {}
  void operator()(const std::filesystem::path& folder, bool waiting);

 private:
  console::Console& con_;
  std::optional<console::Screen> saved_;
};

// The notice's text for `folder`, at most 79 characters (the folder's tail
// kept when it is long).
std::string drive_wait_text(const std::filesystem::path& folder);

}  // namespace shell
