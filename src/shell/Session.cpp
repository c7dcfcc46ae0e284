/*
 * Builds a session's console, file layer and tool context in order, because ctx refers to both.
 * The constructor wires the key wait and the lock waiter into the file layer. run catches
 * ProgramEnd as a status, closes files, then flushes the screen and tones.
 */
#include "shell/Session.h"

#include <csignal>

#include "formats/Paths.h"
#include "shell/DriveWait.h"
#include "shell/Program.h"

namespace shell {

namespace {

// One default question object, shared by every session that gives no questions of its own.
tools::OnScreen g_on_screen;

}  // namespace

Session::Session(console::Terminal& terminal, const std::filesystem::path& drive)
    : Session(terminal, drive, Options{}) {}

Session::Session(console::Terminal& terminal, const std::filesystem::path& drive, Options options)
    : con(terminal, options.console, std::move(options.clocks)),
      files(runtime::DriveMap(drive), formats::drive_safeguards()),
      ctx{con, files, options.questions != nullptr ? *options.questions : g_on_screen} {
  // Tells the file layer when a key wait starts and ends, so it can let the drive go.
  con.set_key_wait_hook([this](bool waiting) { files.waiting_for_key(waiting); });
  if (options.lock_waiter) {
    files.set_lock_waiter(std::move(options.lock_waiter));
  } else {
    files.set_lock_waiter(DriveWaitNotice(con));
  }
}

int Session::run(const std::function<int()>& body) {
  int status = runtime::exit_status::kNormal;
  try {
    status = body();
  } catch (const runtime::ProgramEnd& end) {
    status = end.status;
  }
  // Closed before the final present and tones, so the drive is free while they play.
  files.close_all();
  if (status != runtime::exit_status::kSignalBase + SIGHUP) {
    con.present();
    con.wait_tones();
  }
  return status;
}

int Session::run_menu(const tools::harvest::LogSource& harvest_source) {
  return run([&] { return menu(ctx, harvest_source); });
}

}  // namespace shell
