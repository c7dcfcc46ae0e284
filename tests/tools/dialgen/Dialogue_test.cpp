#include "tools/dialgen/Dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "support/Harness.h"
#include "support/HeadlessTerminal.h"
#include "tools/dialgen/DialGenerator.h"

namespace {

using console::make_attr;

constexpr auto kNormal = make_attr(console::yellow, console::blue);
constexpr auto kError = make_attr(console::yellow, console::red);
constexpr auto kBar = make_attr(console::yellow, console::green);
constexpr auto kTyped = make_attr(console::black, console::cyan);

constexpr const char* kFixedQ = "What is the desired fixed phone number string?  (i.e. 276-476-)";
constexpr const char* kStartQ =
    "What is the desired variable-digit extension starting number?  (i.e. 0000)";
constexpr const char* kLastQ =
    "What is the desired last number of the block of variable-digit extensions?";
constexpr const char* kIncQ = "Enter the desired increment number (1 to 10).";

constexpr const char* kSizeMsg = "The fixed number size was incorrect or not a number.";
constexpr const char* kFormatMsg = "Error in format of entered number!";
constexpr const char* kDashMsg = "Last digit must be a dash.";
constexpr const char* kStartMsg =
    "The variable digit starting number must be between 0 and 99999 or less.";
constexpr const char* kLastMsg = "The variable-digit ending number must be 99999 or less.";
constexpr const char* kOrderMsg =
    "It appears that you entered a starting number larger than the ending number.";
constexpr const char* kIncMsg = "Must enter a number between 1 and 10!";

struct DialogueTest : ::testing::Test {
  testkit::Harness h;

  // Run the tool on `keys`; the script runs out while it waits for a key.
  void run_until_waiting(const std::string& keys) {
    h.terminal.type(keys);
    EXPECT_THROW(tools::dialgen::run(h.ctx), testkit::ScriptExhausted);
  }
  std::uint8_t attr(int row, int col) const { return h.screen().at(row, col).attr; }
};

// The opening screen: the explanation, the first question and a 15-cell
// green field at column 1 below it, waiting there for typing in black on cyan.
TEST_F(DialogueTest, FirstQuestionScreen) {
  run_until_waiting("");
  const std::string expected[] = {
      "This is a FAX phone number generator utility.  The program will ask several",
      "questions dealing with desired phone number exchange and block size of numbers",
      "to be developed.",
      "",
      "Refer to User's Manual for acceptable responses.",
      "",
      "",
      kFixedQ,
  };
  for (int r = 1; r <= 8; ++r) EXPECT_EQ(h.row(r), expected[r - 1]) << "row " << r;
  for (int c = 1; c <= 15; ++c) EXPECT_EQ(attr(9, c), kBar) << "col " << c;
  EXPECT_EQ(attr(9, 16), kNormal);
  EXPECT_EQ(attr(25, 80), kNormal);
  EXPECT_EQ(h.screen().border(), console::dark_grey);
  EXPECT_EQ(h.screen().cursor_row(), 9);
  EXPECT_EQ(h.screen().cursor_col(), 1);
  EXPECT_EQ(h.screen().attr(), kTyped);
}

// A wrong answer and what it shows: the keys typed, the row of the answer,
// the message, whether the answer was erased first (cells), and the question
// asked next with its row.
struct MessageCase {
  std::string keys;
  int answer_row;
  std::string typed;  // what stays on the answer row ("" when erased)
  int blanked;        // cells erased in the normal colours before the message
  const char* message;
  int message_row;
  const char* next_question;
  int next_row;
  int beeps;
};

class DialogueMessages : public DialogueTest, public ::testing::WithParamInterface<MessageCase> {};

// Each wrong answer gets its message in the error colours with one beep,
// after erasing the answer only where a too long answer is stated.
TEST_P(DialogueMessages, MessageBlankingAndNextQuestion) {
  const MessageCase& c = GetParam();
  run_until_waiting(c.keys);
  EXPECT_EQ(h.row(c.message_row), c.message);
  EXPECT_EQ(attr(c.message_row, 1), kError);
  EXPECT_EQ(attr(c.message_row - 1, 1), kNormal);
  EXPECT_EQ(h.row(c.answer_row), c.typed);
  for (int col = 1; col <= c.blanked; ++col) EXPECT_EQ(attr(c.answer_row, col), kNormal);
  if (c.blanked == 0 && !c.typed.empty()) {
    EXPECT_EQ(attr(c.answer_row, 1), kTyped);
  }
  EXPECT_EQ(h.row(c.next_row), c.next_question);
  EXPECT_EQ(h.screen().cursor_row(), c.next_row + 1);
  EXPECT_EQ(h.terminal.bells(), c.beeps);
}

// Fixed part: answer on row 9, message on row 12, question again on row 15.
INSTANTIATE_TEST_SUITE_P(
    FixedPart, DialogueMessages,
    ::testing::Values(MessageCase{"\r", 9, "", 0, kSizeMsg, 12, kFixedQ, 15, 1},
                      MessageCase{"27\r", 9, "27", 0, kSizeMsg, 12, kFixedQ, 15, 1},
                      // 16 characters: erased before the message.
                      MessageCase{"1234567890123-5-\r", 9, "", 16, kSizeMsg, 12, kFixedQ, 15, 1},
                      // The field starts after the leading blanks, so 16 cells are erased
                      // although 18 were typed.
                      MessageCase{"  1234567890123-5-\r", 9, std::string(16, ' ') + "5-", 16,
                                  kSizeMsg, 12, kFixedQ, 15, 1},
                      MessageCase{"276-4x6-\r", 9, "276-4x6-", 0, kFormatMsg, 12, kFixedQ, 15, 1},
                      MessageCase{"276-476\r", 9, "276-476", 0, kDashMsg, 12, kFixedQ, 15, 1},
                      // A final space turns into a dash but still is not a typed dash.
                      MessageCase{"276-476- \r", 9, "276-476-", 0, kDashMsg, 12, kFixedQ, 15, 1},
                      // Cut at the comma to 276.
                      MessageCase{"276,476-\r", 9, "276,476-", 0, kDashMsg, 12, kFixedQ, 15, 1}));

// Starting number: answer on row 13, message on row 16, asked again on 19.
INSTANTIATE_TEST_SUITE_P(
    StartingNumber, DialogueMessages,
    ::testing::Values(MessageCase{"276-476-\r\r", 13, "", 0, kStartMsg, 16, kStartQ, 19, 1},
                      MessageCase{"276-476-\r12a\r", 13, "12a", 0, kStartMsg, 16, kStartQ, 19, 1},
                      // A non-digit is found before the length, so nothing is erased.
                      MessageCase{"276-476-\r123456a\r", 13, "123456a", 0, kStartMsg, 16, kStartQ,
                                  19, 1},
                      MessageCase{"276-476-\r-1\r", 13, "-1", 0, kStartMsg, 16, kStartQ, 19, 1},
                      MessageCase{"276-476-\r123456\r", 13, "", 6, kStartMsg, 16, kStartQ, 19, 1}));

// Last number, asked after a cleared screen (a wrong starting number pushed
// it down): answer on row 4, message on row 7, only the last number again on
// row 10; the order check sends the user back to the starting number.
INSTANTIATE_TEST_SUITE_P(
    LastNumber, DialogueMessages,
    ::testing::Values(
        MessageCase{"276-476-\rx\r0000\r\r", 4, "", 0, kLastMsg, 7, kLastQ, 10, 2},
        MessageCase{"276-476-\rx\r0000\r9y\r", 4, "9y", 0, kLastMsg, 7, kLastQ, 10, 2},
        MessageCase{"276-476-\rx\r0000\r100000\r", 4, "", 6, kLastMsg, 7, kLastQ, 10, 2},
        MessageCase{"276-476-\rx\r50\r49\r", 4, "49", 0, kOrderMsg, 7, kStartQ, 10, 2}));

// Increment, asked again after a first wrong answer cleared the screen:
// answer on row 3, message on row 6 with no screen-full clear, question on 9.
INSTANTIATE_TEST_SUITE_P(
    Increment, DialogueMessages,
    ::testing::Values(
        MessageCase{"276-476-\r0000\r0009\r0\r0\r", 3, "0", 0, kIncMsg, 6, kIncQ, 9, 2},
        MessageCase{"276-476-\r0000\r0009\r0\r-3\r", 3, "-3", 0, kIncMsg, 6, kIncQ, 9, 2},
        MessageCase{"276-476-\r0000\r0009\r0\rabc\r", 3, "abc", 0, kIncMsg, 6, kIncQ, 9, 2},
        MessageCase{"276-476-\r0000\r0009\r0\r0.4\r", 3, "0.4", 0, kIncMsg, 6, kIncQ, 9, 2},
        // Above 10: two cells erased (the third typed digit stays).
        MessageCase{"276-476-\r0000\r0009\r0\r11\r", 3, "", 2, kIncMsg, 6, kIncQ, 9, 2},
        MessageCase{"276-476-\r0000\r0009\r0\r40000\r", 3, "  000", 2, kIncMsg, 6, kIncQ, 9, 2},
        // 10.5 rounds to 10 (even) and is accepted; 10.6 rounds to 11.
        MessageCase{"276-476-\r0000\r0009\r0\r10.6\r", 3, "  .6", 2, kIncMsg, 6, kIncQ, 9, 2}));

// A format error asks again without the question's screen-full clear: with
// the cursor past row 20 the question runs on to the bottom, where the field
// bar scrolls away under the typing row; a size error clears the screen.
TEST_F(DialogueTest, FormatErrorAsksAgainWithoutClearingAFullScreen) {
  const std::string long_tail = "," + std::string(80, 'z');  // typed answer takes two rows
  run_until_waiting("27\r27x-" + long_tail + "\r");
  // Answer 2 on rows 16-17, message on row 20; question on row 23, scrolled
  // to 22 by the field bar's line end, which blanks the new row 24 in the
  // bar's colours; typing goes on at row 24.
  EXPECT_EQ(h.row(19), kFormatMsg);
  EXPECT_EQ(h.row(22), kFixedQ);
  EXPECT_EQ(attr(23, 1), kBar);
  EXPECT_EQ(attr(24, 80), kBar);
  EXPECT_EQ(h.screen().cursor_row(), 24);
}

TEST_F(DialogueTest, SizeErrorAsksAgainAfterClearingAFullScreen) {
  const std::string long_tail = "," + std::string(80, 'z');
  run_until_waiting("27\r2" + long_tail + "\r");
  EXPECT_EQ(h.row(1), "");
  EXPECT_EQ(h.row(3), kFixedQ);
  EXPECT_EQ(attr(4, 1), kBar);
}

// In the usual flow the increment is asked on row 20; its message lands on
// row 24, scrolls, and the question's own screen-full clear removes it: the
// beep is what remains.
TEST_F(DialogueTest, FirstWrongIncrementIsClearedAway) {
  run_until_waiting("276-476-\r0000\r0009\r0\r");
  EXPECT_EQ(h.row(1), "");
  EXPECT_EQ(h.row(2), kIncQ);
  EXPECT_EQ(attr(3, 1), kBar);
  EXPECT_EQ(h.terminal.bells(), 1);
}

// Answers accepted, with what the generator makes of them: the summary's
// first and last number lines and the entry count line.
struct AcceptCase {
  std::string keys;
  std::string starting;
  std::string last;
  std::string count;
};

class DialogueAccepts : public DialogueTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(DialogueAccepts, AnswersReachTheGenerator) {
  const AcceptCase& c = GetParam();
  h.terminal.type(c.keys + "Y");
  tools::dialgen::run(h.ctx);
  EXPECT_EQ(h.row(3), c.starting + " IS THE STARTING NUMBER!");
  EXPECT_EQ(h.row(4), c.last + " IS THE LAST NUMBER!");
  EXPECT_EQ(h.row(6), c.count + "  total dialing numbers!");
  EXPECT_EQ(h.terminal.bells(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DialogueAccepts,
    ::testing::Values(
        AcceptCase{"27-\r1\r3\r1\r", "27-1", "27-3", " 3"},
        AcceptCase{"123-456-789-01-\r0\r0\r1\r", "123-456-789-01-0", "123-456-789-01-0", " 1"},
        // Typed spaces are stored as dashes.
        AcceptCase{"276 476-\r0000\r0000\r1\r", "276-476-0000", "276-476-0000", " 1"},
        // Leading blanks dropped, a quoted answer without its quotes, the
        // rest after a comma ignored.
        AcceptCase{"  \"276-476-\",x\r0000,9\r  0009\r1\r", "276-476-0000", "276-476-0009", " 10"},
        AcceptCase{"276-476-\r99999\r99999\r1\r", "276-476-99999", "276-476-99999", " 1"},
        AcceptCase{"276-476-\r0000\r0009\r10\r", "276-476-0000", "276-476-0009", " 1"},
        // 2.5 rounds to 2, 3.5 to 4, 10.5 to 10; a number followed by junk counts.
        AcceptCase{"276-476-\r0000\r0009\r2.5\r", "276-476-0000", "276-476-0009", " 5"},
        AcceptCase{"276-476-\r0000\r0009\r3.5\r", "276-476-0000", "276-476-0009", " 3"},
        AcceptCase{"276-476-\r0\r99\r10.5\r", "276-476-0", "276-476-99", " 10"},
        AcceptCase{"276-476-\r0\r99\r 1E1xyz\r", "276-476-0", "276-476-99", " 10"}));

// Backspace and Esc edit the typed answer before it is checked.
TEST_F(DialogueTest, EditedAnswerIsChecked) {
  h.terminal.type("276-4");
  h.terminal.press(console::keys::kBackspace);
  h.terminal.type("476-\rabc");
  h.terminal.press(console::keys::kEscape);
  h.terminal.type("0000\r0001\r1\rY");
  tools::dialgen::run(h.ctx);
  EXPECT_EQ(h.row(3), "276-476-0000 IS THE STARTING NUMBER!");
  EXPECT_EQ(h.terminal.bells(), 0);
}

// Half goes to the even neighbour; no 16-bit limit.
TEST(RoundHalfEven, Table) {
  using tools::dialgen::round_half_even;
  const std::pair<double, double> cases[] = {
      {2.5, 2},   {3.5, 4},   {0.5, 0},   {1.5, 2},       {2.4, 2},          {2.6, 3},
      {-2.5, -2}, {-3.5, -4}, {10.5, 10}, {40000, 40000}, {1e12 + 0.5, 1e12}};
  for (auto [in, out] : cases) EXPECT_EQ(round_half_even(in), out) << in;
}

}  // namespace
