/*
 * Gives tools a fixed wall clock and wires a scratch drive and a headless terminal into one
 * session.
 */
#include "support/Harness.h"

namespace testkit {

namespace fs = std::filesystem;

std::tm fixed_time() {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so 2 is March.
  t.tm_year = 1991 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 14;
  t.tm_min = 5;
  t.tm_sec = 9;
  return t;
}

// Members start in declaration order, so terminal exists before session; con, files and ctx refer
// into session.
Harness::Harness(bool with_directories, runtime::Clock wall)
    : drive(with_directories),
      session(
          terminal, drive.root(),
          {.console = {.sound_tones_in_real_time = false}, .clocks = {.wall = std::move(wall)}}),
      con(session.con),
      files(session.files),
      ctx(session.ctx) {}

std::string Harness::row(int r) const {
  std::string s = con.screen().row_text(r);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace testkit
