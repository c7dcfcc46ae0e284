// One run of the program on a drive, the same for the menu, a command, a
// test and a fuzzer: the console on the terminal given, the file layer with
// the drive's safeguards, and the tools' context, wired once:
// - the drive is let go whenever the program waits for a key with no file
//   open, and the lock says when the holder waits at a tool's question;
// - a colleague holding the drive is shown by the notice on the screen, or
//   told to the waiter given (a command's standard error).
// Its one way out: run() returns the status however the body ended, with
// every file closed.
#pragma once

#include <filesystem>
#include <functional>

#include "console/Console.h"
#include "runtime/Files.h"
#include "tools/Context.h"
#include "tools/harvest/Harvester.h"

namespace shell {

class Session {
 public:
  struct Options {
    console::Console::Options console{};
    console::Clocks clocks{};
    // Where the tools' questions are answered; null: on the screen.
    tools::Questions* questions = nullptr;
    // Told while a colleague holds the drive; empty: the screen's notice.
    runtime::LockWaiter lock_waiter{};
  };

  Session(console::Terminal& terminal, const std::filesystem::path& drive);
  Session(console::Terminal& terminal, const std::filesystem::path& drive, Options options);
  ~Session() { files.close_all(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Run `body` (the menu or a command) to the program's end: its status, or
  // that of the ProgramEnd it threw (a signal, the break request). Every file
  // is closed; the last screen is sent to the terminal and its tones play
  // out, unless the terminal hung up.
  int run(const std::function<int()>& body);
  // The menu until the program ends; option 2 harvests from `harvest_source`.
  int run_menu(const tools::harvest::LogSource& harvest_source = {});

  console::Console con;
  runtime::Files files;
  tools::Context ctx;
};

}  // namespace shell
