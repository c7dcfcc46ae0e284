// End-to-end kit: the real teldrop binary in a detached tmux session of a
// given size, started from an interactive shell in the pane, on a scratch
// drive. Each Tmux runs its own tmux server on a socket in its own scratch
// folder, so tests never touch the user's tmux and leave nothing in tmux's
// socket folder; it kills that server and removes the folder when it goes.
//
// Waiting helpers poll and throw std::runtime_error carrying the screen
// when their time runs out, so a test fails with what the pane showed.
// A missing tmux is an error, never a skip.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/Harness.h"

namespace testkit {

// One cell of a pane row as capture-pane -e shows it: its text and SGR
// colours (256-colour numbers; -1 is the terminal's default) and attributes.
struct CellStyle {
  std::string text;
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

// Cells of one line of capture-pane -e output; `style` is the style the
// line starts in and becomes the one it ends in.
std::vector<CellStyle> parse_styled_row(std::string_view line, CellStyle& style);

struct TmuxOptions {
  int width = 80;
  int height = 25;
  std::string term = "xterm-256color";
  std::string lang = "C.UTF-8";
};

class Tmux {
 public:
  using Duration = std::chrono::milliseconds;
  static constexpr Duration kWait{15000};

  explicit Tmux(TmuxOptions options = {});
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  const ScratchDrive& drive() const { return drive_; }

  // From the pane's shell: clear the screen, save `stty -a`, run teldrop
  // with --drive on the scratch drive (and `args`), then save its exit
  // status and `stty -a` again. Returns at once.
  void start_teldrop(const std::vector<std::string>& args = {});
  // Wait until teldrop has exited; its exit status (throws when a signal
  // killed it).
  int wait_for_exit(Duration timeout = kWait);
  // Wait until a signal has killed teldrop; the signal (throws when it
  // exited).
  int wait_for_kill(Duration timeout = kWait);
  // True while teldrop runs (it has started and not ended).
  bool running();
  // `stty -a` in the pane before teldrop started and after it ended.
  std::string stty_before() const;
  std::string stty_after() const;
  // teldrop's process id (waits until it has started).
  pid_t pid(Duration timeout = kWait);
  void signal(int sig);

  // Literal text, typed key by key.
  void type(std::string_view text);
  // Keys by tmux name: Enter, Escape, F1, Up, BSpace, C-c, ...
  void press(std::string_view key);
  void resize(int width, int height);

  // The pane as text, one line per row, trailing blanks dropped.
  std::string screen() const;
  // Row 1..height of the pane.
  std::string row(int n) const;
  // The same with SGR colour sequences (capture-pane -e).
  std::string screen_with_colours() const;
  std::string row_with_colours(int n) const;
  // Row n as cells with their colours (column 1 is element 0). Blanks at
  // the end of a row that the terminal cleared rather than wrote are not
  // included.
  std::vector<CellStyle> row_styles(int n) const;

  // A tmux format of the pane (#{pane_title}, #{cursor_flag}, ...).
  std::string pane_format(std::string_view format) const;
  // The tmux server's socket.
  const std::filesystem::path& socket() const { return socket_; }

  // Wait until `text` shows anywhere in the pane.
  void wait_for_text(std::string_view text, Duration timeout = kWait) const;
  // Wait until row n shows exactly `text` (trailing blanks dropped).
  void wait_for_row(int n, std::string_view text, Duration timeout = kWait) const;

 private:
  // Start the server with the pane's shell and wait for its prompt.
  void start_server();
  // Kill the server and remove the scratch folder, socket and all.
  void end_server();
  std::string tmux(const std::vector<std::string>& args) const;
  std::filesystem::path file(std::string_view name) const { return work_ / name; }
  std::string wait_for_end(Duration timeout);

  TmuxOptions options_;
  ScratchDrive drive_;
  std::filesystem::path work_;
  std::filesystem::path socket_;
};

// Run a program with arguments; its standard output. Throws when it cannot
// be started or fails.
std::string run_program(const std::vector<std::string>& argv);

}  // namespace testkit
