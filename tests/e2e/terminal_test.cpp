// The real program in a real terminal (tmux): what the main screen looks
// like on several terminals and sizes, how the program ends (exit screen,
// signals, Ctrl-C, a crash) and that the terminal's modes come back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "runtime/DriveLock.h"
#include "support/Tmux.h"

namespace {

using testkit::Tmux;
using testkit::TmuxOptions;

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::string kMenuLast = "6 - Exit Program";

// `stty -a` without the terminal's size, for runs that resize the pane.
std::string modes(std::string stty) {
  for (const std::string key : {"rows ", "columns "}) {
    const std::size_t at = stty.find(key);
    if (at != std::string::npos) stty.erase(at, stty.find(';', at) + 1 - at);
  }
  return stty;
}

// The main screen's text in the terminal, every row (rows 1-7 hold only
// coloured blanks and the "TM" sign).
void expect_main_screen_text(const Tmux& t) {
  static const char* const kRows[] = {
      "                                           Depress NUMBER for Desired Option.",
      "",
      "                                               ┌─────────────────────────┐",
      "                                               │1 - Dial number generator│",
      "             ┌──────────┐                      │                         │",
      "             │  Vero    │                      │2 - Log stripper         │",
      "             │  Sendr   │                      │                         │",
      "             │          │                      │3 - Master list converter│",
      "     ....... └─────────.┘                      │                         │",
      "     ┌──────────────────────────┐              │4 - Typed list converter │",
      "     │                          │              │                         │",
      "     │                      .   │              │5 - Print Report         │",
      "     └─.────────────────────────┘              │                         │",
      "                                               │6 - Exit Program         │",
      "                                               └─────────────────────────┘",
  };
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(t.row(r), "") << "row " << r;
  EXPECT_EQ(t.row(7), std::string(69, ' ') + "TM");
  EXPECT_EQ(t.row(8), repeat("═", 80));
  for (int r = 9; r <= 23; ++r) EXPECT_EQ(t.row(r), kRows[r - 9]) << "row " << r;
  EXPECT_EQ(t.row(24).substr(0, 12), "  Ver. 2.02Q");
}

// The main screen in 80x25: its rows, its colours (the version line the
// one version text --version shows), and option 6 leaves the exit screen in
// the terminal with the shell prompt below and the modes as they were.
TEST(Terminal, MainScreenThenExitScreenStaysWithPromptBelow) {
  Tmux t;
  t.start_teldrop();
  t.wait_for_text(kMenuLast);
  expect_main_screen_text(t);
  const std::string version = testkit::run_program({TELDROP_BINARY, "--version"});
  ASSERT_EQ(version.substr(0, 8), "teldrop ");
  EXPECT_EQ(t.row(24).substr(0, version.size() - 7), "  " + version.substr(8, version.size() - 9));

  // Row 9: bright white on red, "NUMBER" blinking yellow on red.
  const auto row9 = t.row_styles(9);
  ASSERT_GE(row9.size(), 78u);
  std::string text;
  for (const auto& c : row9) text += c.text;
  EXPECT_EQ(text.substr(43, 34), "Depress NUMBER for Desired Option.") << text;
  EXPECT_EQ(row9[43].text, "D");
  EXPECT_EQ(row9[43].fg, 231);
  EXPECT_EQ(row9[43].bg, 124);
  EXPECT_FALSE(row9[43].blink);
  EXPECT_EQ(row9[51].text, "N");
  EXPECT_EQ(row9[51].fg, 227);
  EXPECT_EQ(row9[51].bg, 124);
  EXPECT_TRUE(row9[51].blink);
  EXPECT_EQ(row9[0].bg, 19);  // blue
  // Row 24: yellow on magenta (blanks the terminal cleared at its end are
  // not in the capture).
  const auto row24 = t.row_styles(24);
  ASSERT_GE(row24.size(), 12u);
  for (const auto& cell : row24) {
    EXPECT_EQ(cell.fg, 227);
    EXPECT_EQ(cell.bg, 127);
  }

  t.type("6");
  EXPECT_EQ(t.wait_for_exit(), 0);
  t.wait_for_text("teldrop-e2e$");
  EXPECT_EQ(t.row(1), "");
  EXPECT_EQ(t.row(2), "PRESS RETURN TO CONTINUE");
  EXPECT_EQ(t.row(25), "teldrop-e2e$");
  EXPECT_EQ(t.stty_after(), t.stty_before());
}

// SIGTERM, SIGHUP and every other signal whose default action ends a
// process end the program with 128 + the signal, modes restored.
TEST(Terminal, EndSignalsGiveTheirStatusAndRestoreModes) {
  for (const int sig : {SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                        SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(sig);
    Tmux t;
    t.start_teldrop();
    t.wait_for_text(kMenuLast);
    t.signal(sig);
    EXPECT_EQ(t.wait_for_exit(), 128 + sig);
    EXPECT_EQ(t.stty_after(), t.stty_before());
  }
}

// Ctrl-C is a break request, not a kill: the menu goes on, and the next
// print (the exit screen's) ends the program with 130 before it shows.
TEST(Terminal, CtrlCBreaksAtTheNextPrint) {
  Tmux t;
  t.start_teldrop();
  t.wait_for_text(kMenuLast);
  t.press("C-c");
  t.press("Up");
  t.type("x");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(t.running());
  expect_main_screen_text(t);
  t.type("6");
  EXPECT_EQ(t.wait_for_exit(), 130);
  EXPECT_EQ(t.screen().find("PRESS RETURN"), std::string::npos);
  EXPECT_EQ(t.stty_after(), t.stty_before());
}

// While another process holds the drive, a tool waits with a notice on
// row 24 naming the folder; Ctrl-C there ends the program within a second.
TEST(Terminal, CtrlCWhileWaitingForTheDrive) {
  Tmux t;
  const std::filesystem::path folder = t.drive().path("TELDROP");
  const int lock =
      ::open((folder / runtime::DriveLock::kFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0664);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  t.drive().write("TELDROP/MASTER.FIL", "476-0100,a,b,96,c,d,O,e,f\r\n");
  t.start_teldrop();
  t.wait_for_text(kMenuLast);
  t.type("5");
  t.wait_for_text("Waiting: another teldrop is working in");
  EXPECT_EQ(t.row(24).substr(0, 39), "Waiting: another teldrop is working in ");
  EXPECT_NE(t.row(24).find(folder.filename().string()), std::string::npos) << t.row(24);
  const auto start = std::chrono::steady_clock::now();
  t.press("C-c");
  EXPECT_EQ(t.wait_for_exit(), 130);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(t.stty_after(), t.stty_before());
  EXPECT_FALSE(t.drive().exists("TELDROP/REPORT.TXT"));
  ::close(lock);
}

// A colleague at the harvest's question holds the drive: a second
// program's notice names them, their process and what they are doing, and
// since when; once they answer, the second goes on by itself.
TEST(Terminal, DriveWaitNoticeNamesTheHolder) {
  Tmux first;
  first.drive().write("QL2FAX/FAXSEND.LOG", "");
  first.drive().write("TELDROP/MASTER.FIL", "476-0100,a,b,96,c,d,O,e,f\r\n");
  first.start_teldrop();
  first.wait_for_text(kMenuLast);
  first.type("2");
  first.wait_for_text("Do you want to start a NEW file");

  Tmux second;
  second.start_teldrop({"--drive", first.drive().root().string()});
  second.wait_for_text(kMenuLast);
  second.type("5");
  second.wait_for_text("Waiting for ");
  const passwd* pw = ::getpwuid(::geteuid());
  ASSERT_NE(pw, nullptr);
  const std::string lead = std::string("Waiting for ") + pw->pw_name + " (pid " +
                           std::to_string(first.pid()) + "), at the harvest's question since ";
  const std::string row = second.row(24);
  EXPECT_EQ(row.substr(0, lead.size()), lead) << row;
  EXPECT_EQ(row.size(), lead.size() + std::string("HH:MM:SS").size()) << row;
  EXPECT_EQ(second.row(23), "");
  first.type("N");
  second.wait_for_text("Report Done!");
  first.wait_for_text("records..");
  first.type("Y");
  EXPECT_EQ(first.wait_for_exit(), 0);
  second.type("Y");
  second.wait_for_text(kMenuLast);
  second.type("6");
  EXPECT_EQ(second.wait_for_exit(), 0);
}

// A drive path with an escape sequence or a newline shows on the notice in
// a visible form: the pane keeps its title and nothing scrolls.
TEST(Terminal, DriveWaitNoticeShowsControlCharactersVisibly) {
  const struct {
    std::string name;
    std::string shown;
  } names[] = {
      {"d\x1b]2;owned\x07", "d\\e]2;owned\\a"},
      {"d\nnext", "d\\nnext"},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.shown);
    Tmux t;
    const std::filesystem::path root = t.drive().root() / n.name;
    std::filesystem::create_directories(root / "TELDROP");
    testkit::write_host_file(root / "TELDROP/MASTER.FIL", "476-0100,a,b,96,c,d,O,e,f\r\n");
    const int lock = ::open((root / "TELDROP" / runtime::DriveLock::kFileName).c_str(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0664);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const std::string title = t.pane_format("#{pane_title}");
    // The shell finds the folder by a pattern: its name cannot be typed.
    t.type("cd " + t.drive().root().string() + "/d?*");
    t.press("Enter");
    t.start_teldrop({"--drive", "."});
    t.wait_for_text(kMenuLast);
    t.type("5");
    t.wait_for_text("Waiting: another teldrop is working in");
    const std::string row = t.row(24);
    EXPECT_NE(row.find(n.shown + "/./TELDROP"), std::string::npos) << row;
    EXPECT_EQ(t.row(23), "");
    EXPECT_EQ(t.pane_format("#{pane_title}"), title);
    t.press("C-c");
    EXPECT_EQ(t.wait_for_exit(), 130);
    ::close(lock);
  }
}

// A crash puts the terminal's modes back before the process dies.
TEST(Terminal, CrashRestoresModes) {
  Tmux t;
  t.type("ulimit -c 0");
  t.press("Enter");
  t.start_teldrop();
  t.wait_for_text(kMenuLast);
  t.signal(SIGSEGV);
  EXPECT_EQ(t.wait_for_kill(), SIGSEGV);
  EXPECT_EQ(t.stty_after(), t.stty_before());
}

// Ctrl-Z suspends to the shell; fg brings the whole screen back.
TEST(Terminal, SuspendAndResume) {
  Tmux t;
  t.start_teldrop();
  t.wait_for_text(kMenuLast);
  t.press("C-z");
  t.wait_for_text("Stopped");
  t.type("clear");
  t.press("Enter");
  t.wait_for_row(1, "teldrop-e2e$");
  t.type("fg");
  t.press("Enter");
  t.wait_for_text(kMenuLast);
  expect_main_screen_text(t);
  t.type("6");
  EXPECT_EQ(t.wait_for_exit(), 0);
  EXPECT_EQ(t.stty_after(), t.stty_before());
}

// Other terminal sizes: on 80x24 rows 1-24 show and the program works, the
// exit screen's blank last row taking the shell's prompt; a larger terminal
// shows the screen at the top left and the prompt lands right below row 25.
TEST(Terminal, OtherSizes) {
  struct Case {
    int width;
    int height;
    int prompt_row;
  };
  for (const Case& c : {Case{80, 24, 24}, Case{100, 30, 26}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Tmux t(TmuxOptions{.width = c.width, .height = c.height});
    t.start_teldrop();
    t.wait_for_text(kMenuLast);
    expect_main_screen_text(t);
    t.type("6");
    EXPECT_EQ(t.wait_for_exit(), 0);
    t.wait_for_row(c.prompt_row, "teldrop-e2e$");
    EXPECT_EQ(t.row(2), "PRESS RETURN TO CONTINUE");
  }
}

// A terminal smaller than 80x24 shows a notice, and the screen once it
// grows.
TEST(Terminal, TooSmallShowsNoticeUntilResized) {
  Tmux t(TmuxOptions{.width = 70, .height = 20});
  t.start_teldrop();
  t.wait_for_text("teldrop needs a terminal of at least 80x24 (now 70x20)");
  t.resize(80, 25);
  t.wait_for_text(kMenuLast);
  expect_main_screen_text(t);
  t.type("6");
  EXPECT_EQ(t.wait_for_exit(), 0);
}

// Ctrl-C while the too-small notice shows ends the program with 130 within
// a second, the terminal as it was: a user who cannot make the window
// larger is never stuck, and the notice says how to leave.
TEST(Terminal, CtrlCAtTheTooSmallNoticeEndsTheProgram) {
  for (const bool started_small : {true, false}) {
    SCOPED_TRACE(started_small ? "started small" : "shrunk on the main screen");
    Tmux t(started_small ? TmuxOptions{.width = 70, .height = 20} : TmuxOptions{});
    t.start_teldrop();
    if (!started_small) {
      t.wait_for_text(kMenuLast);
      t.resize(79, 30);
    }
    const std::string size = started_small ? "70x20" : "79x30";
    t.wait_for_text("teldrop needs a terminal of at least 80x24 (now " + size + ")");
    t.wait_for_text("Ctrl-C to quit");
    const auto start = std::chrono::steady_clock::now();
    t.press("C-c");
    EXPECT_EQ(t.wait_for_exit(), 130);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(modes(t.stty_after()), modes(t.stty_before()));
  }
}

// Every common terminal type, with and without UTF-8, draws the menu; the
// version line is yellow on magenta in each one's colours (8 colours: bold
// brown-yellow on magenta; none: bold in reverse video).
TEST(Terminal, TerminalTypesAndLocales) {
  const struct {
    const char* term;
    int fg;
    bool bold;
    int bg;
    bool reverse;
  } terms[] = {
      {"xterm-256color", 227, false, 127, false},
      {"xterm", 3, true, 5, false},
      {"screen", 3, true, 5, false},
      {"linux", 3, true, 5, false},
      {"vt100", -1, true, -1, true},  // no colours: bold, reversed off the blue ground
  };
  for (const auto& term : terms) {
    for (const char* lang : {"C.UTF-8", "C"}) {
      SCOPED_TRACE(std::string(term.term) + " " + lang);
      Tmux t(TmuxOptions{.term = term.term, .lang = lang});
      t.start_teldrop();
      t.wait_for_text(kMenuLast);
      EXPECT_NE(t.row(12).find("1 - Dial number generator"), std::string::npos);
      EXPECT_NE(t.row(9).find("Depress NUMBER for Desired Option."), std::string::npos);
      EXPECT_EQ(t.row(24).substr(0, 12), "  Ver. 2.02Q");
      const auto row24 = t.row_styles(24);
      ASSERT_GE(row24.size(), 12u);
      EXPECT_EQ(row24[2].text, "V");
      EXPECT_EQ(row24[2].fg, term.fg);
      EXPECT_EQ(row24[2].bold, term.bold);
      EXPECT_EQ(row24[2].bg, term.bg);
      EXPECT_EQ(row24[2].reverse, term.reverse);
      t.type("6");
      EXPECT_EQ(t.wait_for_exit(), 0);
      EXPECT_EQ(t.stty_after(), t.stty_before());
    }
  }
}

// A terminal the program cannot use ends it with status 1 and the reason
// on stderr, leaving the modes alone.
TEST(Terminal, UnusableTerminalEndsWithStatus1) {
  const struct {
    const char* term;
    const char* message;
  } cases[] = {
      {"", "teldrop: TERM is not set"},
      {"teldrop-no-such-terminal",
       "teldrop: cannot use the terminal type 'teldrop-no-such-terminal'"},
      {"dumb", "teldrop: the terminal type 'dumb' cannot place the cursor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    Tmux t(TmuxOptions{.term = c.term});
    t.start_teldrop();
    EXPECT_EQ(t.wait_for_exit(), 1);
    t.wait_for_text(c.message);
    EXPECT_EQ(t.stty_after(), t.stty_before());
  }
}

// Row n of the pane as a map of reversed cells ('R'), trailing blanks
// dropped.
std::string reversed_cells(const Tmux& t, int n) {
  std::string map;
  for (const auto& cell : t.row_styles(n)) map += cell.reverse ? 'R' : ' ';
  while (!map.empty() && map.back() == ' ') map.pop_back();
  return map;
}

// On a terminal without colour everything that stands out from the blue
// ground only by its background is in reverse video: the banner's letters,
// the prompt bar, the menu box, the picture and the version line; the text
// on the ground is not. The dial generator's input bar shows too, and its
// question does not.
TEST(Terminal, MonochromeShowsWhatStandsOutByBackground) {
  static const char* const kReversed[] = {
      "         RRRRRR  RRRRRR   R        RRRRR    RRRRR     RRRR   RRRRR",
      "           R     R        R        R    R   R    R   R    R  R    R",
      "           R     R        R        R    R   R    R   R    R  R    R",
      "           R     RRRRR    R        R    R   RRRRR    R    R  RRRRR",
      "           R     R        R        R    R   R  R     R    R  R",
      "           R     R        R        R    R   R   R    R    R  R",
      "           R     RRRRRR   RRRRRR   RRRRR    R    R    RRRR   R",
      "",
      "                                           RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "",
      "                                               RRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "                                               RRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "             RRRRRRRRRRRR                      RRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "             R          R                      RRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "             R          R                      RRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "             R          R                      RRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "     RRRRRRR RRRRRRRRRRRR                      RRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "     RRRRRRRRRRRRRRRRRRRRRRRRRRRR              RRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "     RRRRRRRRRRRRRRRRRRRRRRRRRRRR              RRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "     RRRRRRRRRRRRRRRRRRRRRRRRRRRR              RRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "     RRRRRRRRRRRRRRRRRRRRRRRRRRRR              RRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "                                               RRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "                                               RRRRRRRRRRRRRRRRRRRRRRRRRRR",
      "RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR",
  };
  for (const char* lang : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(lang);
    Tmux t(TmuxOptions{.term = "vt100", .lang = lang});
    t.start_teldrop();
    t.wait_for_text(kMenuLast);
    EXPECT_NE(t.row(9).find("Depress NUMBER for Desired Option."), std::string::npos);
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(reversed_cells(t, r), kReversed[r - 1]) << "row " << r;
    EXPECT_EQ(t.row_styles(7).at(69).text, "T");
    EXPECT_FALSE(t.row_styles(7).at(69).reverse);

    t.type("1");
    t.wait_for_text("What is the desired fixed phone number string?");
    t.wait_for_row(9, "");
    EXPECT_EQ(reversed_cells(t, 8), "");
    EXPECT_EQ(reversed_cells(t, 9), std::string(15, 'R'));
    t.type("276 4");
    t.wait_for_row(9, "276 4");
    EXPECT_EQ(reversed_cells(t, 9), std::string(15, 'R'));
    t.signal(SIGTERM);
    EXPECT_EQ(t.wait_for_exit(), 143);
    EXPECT_EQ(t.stty_after(), t.stty_before());
  }
}

// Keys reach line input as the PC has them: Ctrl letters as their codes,
// shown as CP437 pictographs; typed accents and the pound sign as their
// CP437 bytes; F1 as code 0 (a blank); a sequence the terminal does not
// know is swallowed whole; Esc erases the line.
TEST(Terminal, KeysAndGlyphsInLineInput) {
  Tmux t;
  t.start_teldrop();
  t.wait_for_text(kMenuLast);
  t.type("1");
  t.wait_for_text("What is the desired fixed phone number string?");
  const int row = 9;
  t.wait_for_row(row, "");
  t.press("C-a");
  t.press("C-b");
  t.press("C-e");
  t.press("C-p");
  t.type("é£x");
  t.press("F1");
  t.type("\x1b[1;5P");
  t.type("q");
  t.wait_for_row(row, "☺☻♣►é£x q");
  t.press("Escape");
  t.wait_for_row(row, "");
  t.type("5");
  t.wait_for_row(row, "5");
  t.signal(SIGTERM);
  EXPECT_EQ(t.wait_for_exit(), 143);
  EXPECT_EQ(t.stty_after(), t.stty_before());
}

}  // namespace
