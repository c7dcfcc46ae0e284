// Test and benchmark harness: a scratch drive C: in a temporary directory
// and a session on a headless terminal, so a tool or the whole program runs
// on scripted keys and its screen and files can be read back.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "console/Console.h"
#include "runtime/Files.h"
#include "shell/Session.h"
#include "support/HeadlessTerminal.h"
#include "support/ScratchDrive.h"
#include "tools/Context.h"

namespace testkit {

// The clock the harness gives tools: 03-07-1991 14:05:09.
std::tm fixed_time();

// A scratch drive, a headless terminal and a session on it (tones not
// played out, the wall clock `fixed_time` unless given), with its console,
// files and tool context at hand.
struct Harness {
  explicit Harness(bool with_directories = true, runtime::Clock wall = fixed_time);

  ScratchDrive drive;
  HeadlessTerminal terminal;
  shell::Session session;
  console::Console& con;
  runtime::Files& files;
  tools::Context& ctx;

  const console::Screen& screen() const { return con.screen(); }
  // Row text with trailing blanks removed.
  std::string row(int r) const;
};

}  // namespace testkit
