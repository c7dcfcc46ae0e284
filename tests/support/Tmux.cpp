/*
 * Drives the real program end to end through a private tmux server. Each tmux command goes through
 * run_program with -S on a socket in the scratch folder and -f /dev/null. The constructor starts a
 * session whose pane runs a bare interactive bash, and start_teldrop types a shell line that wraps
 * the program in a small perl reporter. That line writes pid, end, stty.before and stty.after into
 * the scratch folder; the waiting and status methods poll for those files. Screen reads use
 * capture-pane, and parse_styled_row turns its -e escape output into per-cell styles.
 */
#include "support/Tmux.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testkit {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrompt = "teldrop-e2e$ ";
constexpr std::chrono::milliseconds kPoll{40};

// Wraps the text in single quotes and turns each quote into '\'' (close, escaped quote, reopen).
// For example, it's becomes 'it'\''s'.
std::string shell_quote(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each newline; a final line without one is still kept, and a trailing newline
  // adds no empty line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Polls `ready` until it holds or the time is up.
template <typename Ready>
bool poll_until(Ready ready, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // ready is checked before the deadline, so it runs at least once even with a zero timeout.
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

void apply_sgr(std::string_view params, CellStyle& style) {
  std::vector<int> n;
  std::size_t pos = 0;
  // Using <= makes an empty parameter list yield a single 0, so ESC[m resets like ESC[0m. For
  // example, "1;31" gives [1, 31]. ';' and ':' separate alike.
  while (pos <= params.size()) {
    const std::size_t end = std::min(params.find_first_of(";:", pos), params.size());
    n.push_back(end > pos ? std::stoi(std::string(params.substr(pos, end - pos))) : 0);
    pos = end + 1;
  }
  for (std::size_t i = 0; i < n.size(); ++i) {
    const int p = n[i];
    if (p == 0) {
      style = CellStyle{};
    } else if (p == 1) {
      style.bold = true;
    } else if (p == 22) {
      style.bold = false;
    } else if (p == 5) {
      style.blink = true;
    } else if (p == 25) {
      style.blink = false;
    } else if (p == 7) {
      style.reverse = true;
    } else if (p == 27) {
      style.reverse = false;
    } else if (p >= 30 && p <= 37) {
      // Basic and bright colours map onto the first 16 of the 256 numbers; for example, 94 gives
      // fg 12.
      style.fg = p - 30;
    } else if (p >= 90 && p <= 97) {
      style.fg = p - 90 + 8;
    } else if (p >= 40 && p <= 47) {
      style.bg = p - 40;
    } else if (p >= 100 && p <= 107) {
      style.bg = p - 100 + 8;
    } else if (p == 39) {
      style.fg = -1;
    } else if (p == 49) {
      style.bg = -1;
    } else if ((p == 38 || p == 48) && i + 2 < n.size() && n[i + 1] == 5) {
      (p == 38 ? style.fg : style.bg) = n[i + 2];
      i += 2;
    }
  }
}

}  // namespace

std::vector<CellStyle> parse_styled_row(std::string_view line, CellStyle& style) {
  std::vector<CellStyle> cells;
  for (std::size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == 0x1B) {
      if (i + 1 < line.size() && line[i + 1] == '[') {
        // A control sequence runs to its final byte in 0x40–0x7E. Only SGR ('m') changes the
        // style; others, such as cursor moves, are skipped. If no final byte is found, i goes past
        // the end and the loop stops.
        std::size_t end = i + 2;
        while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E)) ++end;
        if (end < line.size() && line[end] == 'm')
          apply_sgr(line.substr(i + 2, end - i - 2), style);
        i = end + 1;
      } else {
        i += 3;  // charset selection such as ESC ( B
      }
      continue;
    }
    if (c < 0x20) {  // shift in/out around line-drawing characters
      ++i;
      continue;
    }
    // Cell length comes from the UTF-8 lead byte. For example, "─" (E2 94 80) is one cell of three
    // bytes.
    std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    CellStyle cell = style;
    cell.text = std::string(line.substr(i, len));
    cells.push_back(cell);
    i += len;
  }
  // The carried style goes back without text, so only colours and attributes pass to the next row.
  style.text.clear();
  return cells;
}

std::string run_program(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stdout becomes the pipe's write end, and both original ends are closed in the
  // child. stderr is not redirected.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end so the read loop sees end of file once every writer has
  // finished.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    throw std::runtime_error("cannot run " + argv[0] + " (is it installed?)");
  }
  std::string text;
  char buf[4096];
  // Reads to end of file and retries on EINTR; any other read error stops reading, and the exit
  // status still decides.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Both a nonzero exit and death by a signal count as failure.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(argv[0] + " " + (argv.size() > 1 ? argv[1] : "") + " failed");
  }
  return text;
}

Tmux::Tmux(TmuxOptions options) : options_(std::move(options)) {
  std::string templ = (fs::temp_directory_path() / "teldrop-e2e-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  work_ = templ;
  // tmux leaves its socket behind when the server is killed: keep it in
  // the scratch folder, which goes with the Tmux.
  socket_ = work_ / "tmux.socket";

  try {
    start_server();
  } catch (...) {
    // No destructor runs for a Tmux that was never made: clean up here.
    end_server();
    throw;
  }
}

void Tmux::start_server() {
  const char* path = std::getenv("PATH");
  // env -i leaves the shell only PATH, HOME (the scratch folder), TERM, LANG and PS1. PATH falls
  // back to /usr/bin:/bin when unset.
  tmux({"new-session",
        "-d",
        "-s",
        "main",
        "-x",
        std::to_string(options_.width),
        "-y",
        std::to_string(options_.height),
        "--",
        "env",
        "-i",
        std::string("PATH=") + (path ? path : "/usr/bin:/bin"),
        "HOME=" + work_.string(),
        "TERM=" + options_.term,
        "LANG=" + options_.lang,
        std::string("PS1=") + kPrompt,
        "bash",
        "--norc",
        "--noprofile",
        "-i"});
  // A size of our own, whatever clients come and go.
  tmux({"set-option", "-t", "main", "window-size", "manual"});
  // Applied after window-size is set to manual, so the session keeps this size.
  resize(options_.width, options_.height);
  // The trailing space is dropped because capture-pane output loses trailing blanks. The wait is
  // for "teldrop-e2e$".
  wait_for_text(std::string_view(kPrompt).substr(0, std::string_view(kPrompt).size() - 1));
}

Tmux::~Tmux() {
  end_server();
}

void Tmux::end_server() {
  try {
    tmux({"kill-server"});
  } catch (const std::exception&) {
    // The server may be gone already, or never have started.
  }
  // Errors from the removal are ignored.
  std::error_code ec;
  fs::remove_all(work_, ec);
}

std::string Tmux::tmux(const std::vector<std::string>& args) const {
  // -f /dev/null keeps any user tmux configuration out of the session.
  std::vector<std::string> argv = {"tmux", "-S", socket_.string(), "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv);
}

// Runs a program and writes how it ended ("exit N" or "signal N") to a
// file, so a status of 143 is told apart from death by SIGTERM. perl-base
// is part of every Debian-like system. The reporter ignores Ctrl-C and
// Ctrl-\ (they reach the whole foreground group) but stops with Ctrl-Z.
constexpr const char* kReporter =
    "my ($pidfile, $endfile) = splice(@ARGV, 0, 2);"
    "my $pid = fork // die;"
    "if (!$pid) { exec @ARGV; exit 127 }"
    "$SIG{INT} = $SIG{QUIT} = 'IGNORE';"
    "open(my $p, '>', \"$pidfile.tmp\") or die; print $p $pid; close $p;"
    "rename(\"$pidfile.tmp\", $pidfile);"
    "waitpid($pid, 0); my $s = $?;"
    "open(my $e, '>', \"$endfile.tmp\") or die;"
    "print $e (($s & 127) ? 'signal ' . ($s & 127) : 'exit ' . ($s >> 8)); close $e;";

void Tmux::start_teldrop(const std::vector<std::string>& args) {
  const std::string dir = shell_quote(work_.string());
  // Runs as: perl reporter, pid file, end file, binary, --drive root, then args. Every piece is
  // shell-quoted.
  std::string command = "perl -e " + shell_quote(kReporter) + " " + dir + "/pid " + dir + "/end " +
                        shell_quote(TELDROP_BINARY) + " --drive " +
                        shell_quote(drive_.root().string());
  for (const std::string& a : args) command += " " + shell_quote(a);
  // One subshell around it all: when teldrop is suspended the subshell
  // stops with it, so the ending is published only once teldrop has ended,
  // and `stty -a` runs right after it, before the shell touches the modes.
  const std::string line = "clear; (stty -a > " + dir + "/stty.before; " + command +
                           "; stty -a > " + dir + "/stty.after; mv " + dir + "/end.tmp " + dir +
                           "/end)";
  // Typed literally, then Enter. The method returns before the program has started.
  type(line);
  press("Enter");
}

std::string Tmux::wait_for_end(Duration timeout) {
  const fs::path end = file("end");
  // The end file appears only through the final mv, so once it exists stty.after has been written
  // too.
  if (!poll_until([&] { return fs::exists(end); }, timeout)) {
    throw std::runtime_error("teldrop did not end in time; the screen:\n" + screen());
  }
  return read_file(end);
}

int Tmux::wait_for_exit(Duration timeout) {
  const std::string end = wait_for_end(timeout);
  if (end.rfind("exit ", 0) != 0) throw std::runtime_error("teldrop did not exit: " + end);
  // For example, "exit 3" gives 3; wait_for_kill reads "signal 15" as 15.
  return std::stoi(end.substr(5));
}

int Tmux::wait_for_kill(Duration timeout) {
  const std::string end = wait_for_end(timeout);
  if (end.rfind("signal ", 0) != 0) throw std::runtime_error("teldrop was not killed: " + end);
  return std::stoi(end.substr(7));
}

bool Tmux::running() {
  // pid() first waits for the pid file and throws if it never appears. kill with 0 only tests that
  // the process exists. The reporter writes end.tmp right after waitpid, so either file means the
  // program has ended.
  return kill(pid(), 0) == 0 && !fs::exists(file("end.tmp")) && !fs::exists(file("end"));
}

std::string Tmux::stty_before() const {
  return read_file(file("stty.before"));
}
std::string Tmux::stty_after() const {
  return read_file(file("stty.after"));
}

pid_t Tmux::pid(Duration timeout) {
  const fs::path pid_file = file("pid");
  if (!poll_until([&] { return fs::exists(pid_file); }, timeout)) {
    throw std::runtime_error("teldrop did not start; the screen:\n" + screen());
  }
  // The reporter writes pid.tmp and renames it, so a pid file that is present is complete.
  return static_cast<pid_t>(std::stol(read_file(pid_file)));
}

void Tmux::signal(int sig) {
  // The signal goes to the program's own pid, not to the reporter or the process group.
  if (kill(pid(), sig) != 0) throw std::runtime_error("kill failed");
}

void Tmux::type(std::string_view text) {
  // -l sends the text literally instead of reading it as key names.
  tmux({"send-keys", "-t", "main", "-l", std::string(text)});
}

void Tmux::press(std::string_view key) {
  tmux({"send-keys", "-t", "main", std::string(key)});
}

void Tmux::resize(int width, int height) {
  tmux({"resize-window", "-t", "main", "-x", std::to_string(width), "-y", std::to_string(height)});
}

std::string Tmux::pane_format(std::string_view format) const {
  std::string out = tmux({"display-message", "-p", "-t", "main", std::string(format)});
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string Tmux::screen() const {
  return tmux({"capture-pane", "-p", "-t", "main"});
}

std::string Tmux::row(int n) const {
  const std::vector<std::string> rows = split_lines(screen());
  // Rows are 1-based; an out-of-range n gives an empty string instead of throwing.
  return n >= 1 && n <= static_cast<int>(rows.size()) ? rtrim(rows[n - 1]) : std::string();
}

std::string Tmux::screen_with_colours() const {
  return tmux({"capture-pane", "-p", "-e", "-N", "-t", "main"});
}

std::string Tmux::row_with_colours(int n) const {
  const std::vector<std::string> rows = split_lines(screen_with_colours());
  // Not trimmed, so trailing escape sequences stay in the row.
  return n >= 1 && n <= static_cast<int>(rows.size()) ? rows[n - 1] : std::string();
}

std::vector<CellStyle> Tmux::row_styles(int n) const {
  // capture-pane -e carries colours over from one line to the next, so the
  // rows are read in order from the top.
  std::vector<CellStyle> cells;
  CellStyle carried;
  const std::vector<std::string> rows = split_lines(screen_with_colours());
  // Every row up to n is parsed in order so that carried holds the style row n starts in. Cells of
  // earlier rows are discarded.
  for (int r = 1; r <= n && r <= static_cast<int>(rows.size()); ++r) {
    cells = parse_styled_row(rows[r - 1], carried);
  }
  return cells;
}

void Tmux::wait_for_text(std::string_view text, Duration timeout) const {
  std::string last;
  // last keeps the final capture, so the error shows the very screen that failed the check.
  if (!poll_until([&] { return (last = screen()).find(text) != std::string::npos; }, timeout)) {
    throw std::runtime_error("\"" + std::string(text) + "\" did not appear; the screen:\n" + last);
  }
}

void Tmux::wait_for_row(int n, std::string_view text, Duration timeout) const {
  std::string last;
  // The comparison uses the trimmed row; the error message captures the screen again.
  if (!poll_until([&] { return (last = row(n)) == text; }, timeout)) {
    throw std::runtime_error("row " + std::to_string(n) + " did not become \"" + std::string(text) +
                             "\"; it is \"" + last + "\"; the screen:\n" + screen());
  }
}

}  // namespace testkit
