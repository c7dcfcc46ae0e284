#include "console/Console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/Failure.h"
#include "support/HeadlessTerminal.h"

namespace console {
namespace {

using runtime::Code;
using runtime::Failure;
using runtime::ProgramEnd;
using runtime::Step;
using testkit::HeadlessTerminal;
using testkit::ScriptExhausted;

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A headless terminal that keeps the last frame it was sent and, for every
// key wait, whether that frame showed the cursor.
class RecordingTerminal : public HeadlessTerminal {
 public:
  void draw(const Screen& screen) override {
    HeadlessTerminal::draw(screen);
    last_frame = screen;
  }
  std::optional<Key> read_key(int timeout_ms) override {
    if (timeout_ms < 0) cursor_shown_at_wait.push_back(last_frame.cursor_visible());
    return HeadlessTerminal::read_key(timeout_ms);
  }

  Screen last_frame;
  std::vector<bool> cursor_shown_at_wait;
};

struct ConsoleTest : ::testing::Test {
  RecordingTerminal term;
  Console con{term, Console::Options{.sound_tones_in_real_time = false}};

  std::string row(int r) const {
    std::string t = con.screen().row_text(r);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
};

// The key poll returns nothing with nothing waiting, the character for a
// key with a character, the scan code for one without (F1: 0, 59).
TEST_F(ConsoleTest, KeyPollForms) {
  EXPECT_EQ(con.key_poll(), std::nullopt);
  term.press(console::keys::kF1);
  term.type("y");
  term.press(console::keys::kEnter);
  EXPECT_EQ(con.key_poll(), (Key{0, 59}));
  EXPECT_EQ(con.key_poll(), Key::of('y'));
  EXPECT_EQ(con.key_poll(), (Key{'\r', 28}));
  EXPECT_EQ(con.key_poll(), std::nullopt);
  EXPECT_EQ(row(1), "") << "nothing is echoed";
}

// The terminal shows the model before every key poll and key wait.
TEST_F(ConsoleTest, ScreenIsPresentedBeforeKeysAreRead) {
  con.print("hello");
  con.key_poll();
  EXPECT_TRUE(term.last_frame == con.screen());
  con.print("again");
  term.type("k");
  EXPECT_EQ(con.wait_key(), Key::of('k'));
  EXPECT_TRUE(term.last_frame == con.screen());
  EXPECT_EQ(term.cursor_shown_at_wait, std::vector<bool>{false});
}

// Output draws frames at most every frame_interval, so a flood of prints
// costs no frames beyond the first.
TEST(ConsoleFrames, OutputDrawsAtABoundedRate) {
  HeadlessTerminal term;
  Console con(term, Console::Options{.sound_tones_in_real_time = false,
                                     .frame_interval = std::chrono::hours(1)});
  for (int i = 0; i < 100000; ++i) {
    con.place_cursor(10, 1);
    con.print("Writing.........." + std::to_string(i));
  }
  const int frames = term.frames();
  EXPECT_LE(frames, 1);
  con.key_poll();
  EXPECT_EQ(term.frames(), frames + 1) << "a poll always brings the terminal up to date";
}

// Waiting for Y drops every other key and leaves later keys queued.
TEST_F(ConsoleTest, WaitForYesDropsOtherKeys) {
  term.type("n");
  term.press(console::keys::kF1);
  term.press(console::keys::kEnter);
  term.type("Yz");
  con.wait_for_yes();
  EXPECT_EQ(term.keys_left(), 1u);
  term.type("y");
  con.key_poll();
  con.wait_for_yes();
  EXPECT_EQ(term.keys_left(), 0u);
}

// Line input edits: Backspace and the left arrow remove the last character,
// Esc the whole line, Enter ends; the screen shows the edited line.
TEST_F(ConsoleTest, LineInputEditing) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::string line;
  };
  const Key a{'a', 30}, b{'b', 48}, c{'c', 46}, d{'d', 32}, x{'x', 45};
  const Key bs = console::keys::kBackspace, esc = console::keys::kEscape,
            enter = console::keys::kEnter, left = console::keys::kLeft;
  const Case cases[] = {
      {"backspace", {a, b, c, bs, d, enter}, "abd"},
      {"escape", {a, b, c, esc, x, enter}, "x"},
      {"enter alone", {enter}, ""},
      {"left arrow", {a, b, left, left, c, enter}, "c"},
      {"backspace on empty line", {bs, bs, a, enter}, "a"},
      {"escape on empty line", {esc, a, enter}, "a"},
      {"key without a character", {a, console::keys::kF1, enter}, std::string("a\0", 2)},
  };
  for (const Case& cs : cases) {
    RecordingTerminal t;
    Console cn(t, Console::Options{.sound_tones_in_real_time = false});
    cn.place_cursor(5, 10);
    for (const Key& k : cs.keys) t.press(k);
    EXPECT_EQ(cn.line_input(), cs.line) << cs.what;
    std::string shown = cn.screen().row_text(5).substr(9, cs.line.size() + 2);
    EXPECT_EQ(shown, cs.line + "  ") << cs.what << ": erased cells become spaces";
    EXPECT_EQ(cn.cursor_row(), 6) << cs.what;
    EXPECT_EQ(cn.screen().cursor_col(), 1) << cs.what;
  }
}

// The prompt is printed without the fit rule and followed by "? " unless
// suppressed; the final line end can be suppressed.
TEST_F(ConsoleTest, LineInputPromptAndLineEnd) {
  con.place_cursor(3, 75);
  term.type("ok\r");
  EXPECT_EQ(con.line_input("Number", false, true), "ok");
  EXPECT_EQ(con.screen().row_text(3).substr(74), "Number");
  EXPECT_EQ(row(4), "? ok");
  EXPECT_EQ(con.cursor_row(), 4);
  EXPECT_EQ(con.screen().cursor_col(), 5);
}

// The cursor shows only while a line is typed.
TEST_F(ConsoleTest, CursorVisibleOnlyWhileTyping) {
  term.type("ab\r");
  con.line_input();
  EXPECT_EQ(term.cursor_shown_at_wait, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(con.screen().cursor_visible());
  con.key_poll();
  EXPECT_FALSE(term.last_frame.cursor_visible());
}

// The line holds at most 255 characters; further keys are not appended and
// not echoed.
TEST_F(ConsoleTest, LineInputStopsAt255Characters) {
  term.type(std::string(300, 'a') + "\r");
  const std::string line = con.line_input();
  EXPECT_EQ(line, std::string(255, 'a'));
  // 255 echoed characters from row 1: rows 1-3 full, 15 on row 4.
  EXPECT_EQ(row(4), std::string(15, 'a'));
  EXPECT_EQ(con.cursor_row(), 5);
}

// Erasing works across a row start: the cursor steps back to column 80 of
// the row above.
TEST_F(ConsoleTest, LineInputErasesAcrossARowStart) {
  con.place_cursor(3, 79);
  term.type("abc\b\b\b\r");
  EXPECT_EQ(con.line_input({}, true, true), "");
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(row(4), "");
  EXPECT_EQ(con.cursor_row(), 3);
  EXPECT_EQ(con.screen().cursor_col(), 79);
}

// Typing into row 24 column 80 and erasing there never scrolls.
TEST_F(ConsoleTest, LineInputAtTheLastCellDoesNotScroll) {
  con.print("MARK");
  con.place_cursor(24, 79);
  term.type("ab\bc\r");
  EXPECT_EQ(con.line_input({}, true, true), "ac");
  EXPECT_EQ(con.screen().row_text(24).substr(78), "ac");
  EXPECT_EQ(row(1), "MARK");
}

// Typed control codes act as they do in printed text.
TEST_F(ConsoleTest, LineInputEchoesControlCodes) {
  con.print("MARK");
  con.place_cursor(5, 1);
  term.type(
      "a\x0c"
      "b\r");
  EXPECT_EQ(con.line_input(),
            "a\x0c"
            "b");
  EXPECT_EQ(row(1), "b") << "code 12 cleared the screen";
}

// A break request ends the program at the next print, number or line end
// with status 130, drops waiting keys and prints nothing.
TEST(ConsoleBreak, NextOutputEndsTheProgram) {
  struct Case {
    const char* what;
    std::function<void(Console&)> output;
  };
  const Case cases[] = {
      {"print", [](Console& c) { c.print("x"); }},
      {"print_number", [](Console& c) { c.print_number(7); }},
      {"line_end", [](Console& c) { c.line_end(); }},
  };
  for (const Case& cs : cases) {
    HeadlessTerminal term;
    Console con(term, Console::Options{.sound_tones_in_real_time = false});
    con.print("before");
    term.type("abc");
    term.press_break();
    const Screen before = con.screen();
    try {
      cs.output(con);
      ADD_FAILURE() << cs.what << ": the program went on";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 130) << cs.what;
    }
    EXPECT_TRUE(con.screen() == before) << cs.what;
    EXPECT_EQ(term.keys_left(), 0u) << cs.what;
  }
}

// Key polls, key waits and line input do not look at the break request.
TEST_F(ConsoleTest, KeyReadingIgnoresTheBreakRequest) {
  term.press_break();
  term.type("1y\r");
  EXPECT_EQ(con.key_poll(), Key::of('1'));
  EXPECT_EQ(con.wait_key(), Key::of('y'));
  term.press_break();
  con.set_colours(yellow, blue);
  con.place_cursor(2, 1);
  con.clear();
  EXPECT_THROW(con.print("x"), ProgramEnd);
}

// A signal that ends the program ends it at the next output or key read,
// with status 128 + the signal number.
TEST(ConsoleSignal, EndSignalEndsAtOutputAndKeyReads) {
  struct Case {
    const char* what;
    std::function<void(Console&)> op;
  };
  const Case cases[] = {
      {"key_poll", [](Console& c) { c.key_poll(); }},
      {"wait_key", [](Console& c) { c.wait_key(); }},
      {"line_input", [](Console& c) { c.line_input(); }},
      {"clear", [](Console& c) { c.clear(); }},
      {"set_colours", [](Console& c) { c.set_colours(blue); }},
      {"place_cursor", [](Console& c) { c.place_cursor(1, 1); }},
      {"print", [](Console& c) { c.print("x"); }},
  };
  for (const Case& cs : cases) {
    HeadlessTerminal term;
    Console con(term, Console::Options{.sound_tones_in_real_time = false});
    term.type("k\r");
    term.send_signal(15);
    try {
      cs.op(con);
      ADD_FAILURE() << cs.what << ": the program went on";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 143) << cs.what;
    }
  }
}

// Out-of-range arguments reach the caller as failure code 5.
TEST_F(ConsoleTest, ConsoleArgumentsOutOfRangeFail) {
  try {
    con.place_cursor(1, 81);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.code_number(), 5);
    EXPECT_EQ(f.step(), Step::console_call);
  }
  EXPECT_THROW(con.place_cursor(26, 1), Failure);
}

// A steady clock that moves only when told, or when the console sleeps on
// it; it counts what the console slept.
struct FakeSteadyClock {
  steady_clock::time_point now{steady_clock::duration(0)};
  steady_clock::duration slept{0};

  Clocks clocks() {
    Clocks c;
    c.steady = [this] { return now; };
    c.sleep = [this](steady_clock::duration d) {
      slept += d;
      now += d;
    };
    return c;
  }
};

struct ConsoleTones : ::testing::Test {
  FakeSteadyClock clock;
  HeadlessTerminal term;
  Console con{term, Console::Options{.sound_tones_in_real_time = true}, clock.clocks()};
};

// Tones queue back to back: two beeps end 2 x 0.247 s after the first one,
// return at once, and each rings the terminal; a printed BEL is a beep and
// queues behind them.
TEST_F(ConsoleTones, QueueBackToBack) {
  const auto start = clock.now;
  con.beep();
  con.beep();
  EXPECT_EQ(term.bells(), 2);
  clock.now += milliseconds(100);
  con.print("a\ab");
  EXPECT_EQ(term.bells(), 3);
  EXPECT_EQ(con.screen().row_text(1).substr(0, 3), "ab ");
  EXPECT_EQ(clock.slept, steady_clock::duration(0)) << "a beep never waits";
  con.wait_tones();
  EXPECT_EQ(clock.now, start + milliseconds(3 * 247)) << "the third tone follows the first two";
}

// A storm of BELs (a file full of byte 7) queues exactly eight tones, so
// the program's end waits two seconds at most; played-out tones make room.
TEST_F(ConsoleTones, QueueHoldsEightTones) {
  const auto start = clock.now;
  con.print(std::string(500, '\a'));
  EXPECT_EQ(term.bells(), 8);
  clock.now += milliseconds(247);
  con.beep();
  EXPECT_EQ(term.bells(), 9);
  con.wait_tones();
  EXPECT_EQ(clock.now, start + milliseconds(9 * 247));
}

// wait_tones sleeps until the queue has played when tones sound in real
// time, and not at all otherwise.
TEST_F(ConsoleTones, WaitTonesFollowsTheOption) {
  con.beep();
  con.beep();
  clock.now += milliseconds(94);
  con.wait_tones();
  EXPECT_EQ(clock.slept, milliseconds(400));
  con.wait_tones();
  EXPECT_EQ(clock.slept, milliseconds(400)) << "nothing left to wait for";

  FakeSteadyClock quick_clock;
  HeadlessTerminal quick_term;
  Console quick(quick_term, Console::Options{.sound_tones_in_real_time = false},
                quick_clock.clocks());
  for (int i = 0; i < 20; ++i) quick.beep();
  quick.wait_tones();
  EXPECT_EQ(quick_clock.slept, steady_clock::duration(0));
}

// print_line is a print followed by a line end.
TEST_F(ConsoleTest, PrintLineEndsTheLine) {
  con.print_line("Press 'Y' to Continue.");
  con.print_number(-3);
  EXPECT_EQ(row(1), "Press 'Y' to Continue.");
  EXPECT_EQ(row(2), "-3");
}

}  // namespace
}  // namespace console
