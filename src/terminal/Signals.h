// Signals while the program owns the terminal. Handlers only set flags; the
// terminal and the console look at them:
//  - SIGINT (Ctrl-C): a break request;
//  - SIGTERM, SIGHUP and every other signal whose default action ends the
//    process (SIGUSR1, SIGALRM, SIGXCPU, real-time signals, ...): end the
//    program with 128 + the signal number. A watchdog thread makes sure of
//    it: if the program has not ended a second later (a long computation, a
//    blocking call), it restores the terminal and ends the process itself;
//  - SIGWINCH: the terminal changed size.
// SIGPIPE and SIGXFSZ are ignored, so failing writes come back as errors.
// A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP,
// SIGSYS) first puts the terminal back as it was (modes saved at start,
// attributes reset, cursor shown), then dies by the same signal with its
// default action.
// SIGTSTP (Ctrl-Z) is left to ncurses, which suspends and redraws on resume.
#pragma once

#include <string>

namespace terminal {

class Signals {
 public:
  // Install the handlers and save the terminal modes; only one may exist.
  Signals();
  // Put the previous handlers back.
  ~Signals();
  Signals(const Signals&) = delete;
  Signals& operator=(const Signals&) = delete;

  // What a crash writes to the terminal before it restores the saved modes
  // (the terminal's own reset strings).
  void set_crash_reset(const std::string& bytes);

  // True once after Ctrl-C.
  static bool take_break();
  // The pending end signal's number, once; 0 when none.
  static int take_end_signal();
  // The pending end signal without taking it.
  static int pending_end_signal();
  // True once after the terminal changed size.
  static bool take_resize();
};

}  // namespace terminal
