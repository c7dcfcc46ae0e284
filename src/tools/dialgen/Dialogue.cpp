// The dial generator's dialogue.
//
// Screen habits used throughout:
//  - screen-full clear: normal colours, and a clear when the cursor row is
//    above 20;
//  - input field: a green bar of the field's width at column 1 of the row R
//    below the question, then typing from column 1 of R in black on cyan;
//  - message: screen-full clear (not for the increment), two empty lines, a
//    beep, the message in the error colours, then the normal colours;
//  - blanking: spaces in the normal colours from column 1 of R, then a line
//    end, before the message of an overlong answer.
// The checks of each answer run in a fixed order; the first that fails
// decides the message.
#include "tools/dialgen/Dialogue.h"

#include <cmath>
#include <string_view>

#include "tools/Context.h"
#include "tools/dialgen/AnswerFields.h"

namespace tools::dialgen {

namespace {

using console::Console;

constexpr int kClearRow = 20;
constexpr std::size_t kFixedMin = 3;
constexpr std::size_t kFixedMax = 15;
constexpr std::size_t kDigitsMax = 5;
constexpr int kIncrementWidth = 2;

constexpr std::string_view kIntro[] = {
    "This is a FAX phone number generator utility.  The program will ask several",
    "questions dealing with desired phone number exchange and block size of numbers",
    "to be developed.",
    "",
    "Refer to User's Manual for acceptable responses.",
};
constexpr std::string_view kFixedQuestion =
    "What is the desired fixed phone number string?  (i.e. 276-476-)";
constexpr std::string_view kStartQuestion =
    "What is the desired variable-digit extension starting number?  (i.e. 0000)";
constexpr std::string_view kLastQuestion =
    "What is the desired last number of the block of variable-digit extensions?";
constexpr std::string_view kIncrementQuestion = "Enter the desired increment number (1 to 10).";

constexpr std::string_view kFixedSizeMessage =
    "The fixed number size was incorrect or not a number.";
constexpr std::string_view kFormatMessage = "Error in format of entered number!";
constexpr std::string_view kDashMessage = "Last digit must be a dash.";
constexpr std::string_view kStartMessage =
    "The variable digit starting number must be between 0 and 99999 or less.";
constexpr std::string_view kLastMessage = "The variable-digit ending number must be 99999 or less.";
constexpr std::string_view kOrderMessage =
    "It appears that you entered a starting number larger than the ending number.";
constexpr std::string_view kIncrementMessage = "Must enter a number between 1 and 10!";

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool all_digits(std::string_view s) {
  bool ok = !s.empty();
  for (char c : s) ok = ok && is_digit(c);
  return ok;
}

// The checks of the fixed part after its length, in order: every character
// a digit, a dash or a space (spaces become dashes), the last one typed a
// dash. The message of the first that fails, or "".
std::string_view fixed_part_problem(std::string& answer) {
  const char typed_last = answer.back();
  for (char& c : answer) {
    if (c == ' ') {
      c = '-';
    } else if (c != '-' && !is_digit(c)) {
      return kFormatMessage;
    }
  }
  return typed_last != '-' ? kDashMessage : std::string_view{};
}

// A starting or last number: 1 to 5 decimal digits.
bool digits_ok(std::string_view answer) {
  return all_digits(answer) && answer.size() <= kDigitsMax;
}

// The increment's value: the number field of the typed line, rounded
// without a 16-bit limit (so 40000 is refused, not wrapped).
double increment_value(std::string_view line) {
  std::size_t pos = 0;
  return round_half_even(number_field(line, pos));
}

bool increment_ok(double value) {
  return value >= 1 && value <= 10;
}

// Draw the input field bar below the question and read a typed line on it;
// `row` receives the field's row.
std::string read_on_field(Console& con, int width, int& row) {
  row = con.cursor_row();
  con.place_cursor(row, 1);
  con.set_colours(std::nullopt, console::green);
  con.print(std::string(static_cast<std::size_t>(width), ' '));
  con.line_end();
  con.place_cursor(row, 1);
  con.set_colours(console::black, console::cyan);
  return con.line_input({}, true, false);
}

// The first text field of an answer typed on an input field.
std::string read_text_answer(Console& con, int width, int& row) {
  std::string line = read_on_field(con, width, row);
  std::size_t pos = 0;
  return text_field(line, pos);
}

// Erase `count` cells of an answer from column 1 of its row.
void blank_entry(Console& con, int row, std::size_t count) {
  set_normal_colours(con);
  con.place_cursor(row, 1);
  con.print(std::string(count, ' '));
  con.line_end();
}

// A wrong answer's message, with its beep.
void show_message(Console& con, std::string_view message, bool full_clear = true) {
  if (full_clear) {
    set_normal_colours(con);
    clear_when_past(con, kClearRow);
  }
  con.line_end();
  con.line_end();
  con.beep();
  set_error_colours(con);
  con.print_line(message);
  set_normal_colours(con);
}

// Two empty lines and the question.
void ask(Console& con, std::string_view question) {
  con.line_end();
  con.line_end();
  con.print_line(question);
}

// The fixed part: 3 to 15 digits and dashes (typed spaces become dashes),
// the last one typed as a dash.
std::string ask_fixed_part(Console& con) {
  bool full_clear = true;
  for (;;) {
    if (full_clear) {
      set_normal_colours(con);
      clear_when_past(con, kClearRow);
    }
    ask(con, kFixedQuestion);
    int row = 0;
    std::string answer = read_text_answer(con, static_cast<int>(kFixedMax), row);
    full_clear = true;
    if (answer.size() < kFixedMin) {
      show_message(con, kFixedSizeMessage);
      continue;
    }
    if (answer.size() > kFixedMax) {
      blank_entry(con, row, answer.size());
      show_message(con, kFixedSizeMessage);
      continue;
    }
    // A format error or a missing final dash asks again without the
    // question's own screen-full clear.
    full_clear = false;
    const std::string_view refused = fixed_part_problem(answer);
    if (!refused.empty()) {
      show_message(con, refused);
      continue;
    }
    return answer;
  }
}

// A starting or last number: 1 to 5 decimal digits, asked until acceptable.
std::string ask_digits(Console& con, std::string_view question, std::string_view message) {
  for (;;) {
    set_normal_colours(con);
    clear_when_past(con, kClearRow);
    ask(con, question);
    int row = 0;
    std::string answer = read_text_answer(con, static_cast<int>(kDigitsMax), row);
    if (digits_ok(answer)) return answer;
    if (all_digits(answer)) blank_entry(con, row, answer.size());
    show_message(con, message);
  }
}

// Decimal value of 1 to 5 digits.
std::int32_t digits_value(std::string_view digits) {
  std::int32_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The increment, read as a number and rounded; 1 to 10.
std::int32_t ask_increment(Console& con) {
  for (;;) {
    set_normal_colours(con);
    con.line_end();
    set_normal_colours(con);
    clear_when_past(con, kClearRow);
    con.line_end();
    con.print_line(kIncrementQuestion);
    int row = 0;
    std::string line = read_on_field(con, kIncrementWidth, row);
    const double value = increment_value(line);
    if (value > 10) blank_entry(con, row, kIncrementWidth);
    if (increment_ok(value)) return static_cast<std::int32_t>(value);
    show_message(con, kIncrementMessage, false);
  }
}

}  // namespace

double round_half_even(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction < 0.5) return floor;
  if (fraction > 0.5) return floor + 1;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::string_view check_answers(std::string_view fixed, std::string_view start,
                               std::string_view last, std::string_view increment, Answers& a) {
  std::size_t pos = 0;
  a.fixed_part = text_field(fixed, pos);
  if (a.fixed_part.size() < kFixedMin || a.fixed_part.size() > kFixedMax) return kFixedSizeMessage;
  if (const std::string_view refused = fixed_part_problem(a.fixed_part); !refused.empty())
    return refused;
  pos = 0;
  a.start_text = text_field(start, pos);
  if (!digits_ok(a.start_text)) return kStartMessage;
  pos = 0;
  a.last_text = text_field(last, pos);
  if (!digits_ok(a.last_text)) return kLastMessage;
  a.start = digits_value(a.start_text);
  a.last = digits_value(a.last_text);
  if (a.last < a.start) return kOrderMessage;
  a.digit_width = static_cast<int>(a.start_text.size());
  const double value = increment_value(increment);
  if (!increment_ok(value)) return kIncrementMessage;
  a.increment = static_cast<std::int32_t>(value);
  return {};
}

Answers ask_answers(Console& con) {
  set_normal_colours(con);
  con.clear();
  for (std::string_view line : kIntro) con.print_line(line);

  Answers a;
  a.fixed_part = ask_fixed_part(con);
  for (;;) {
    a.start_text = ask_digits(con, kStartQuestion, kStartMessage);
    a.last_text = ask_digits(con, kLastQuestion, kLastMessage);
    a.start = digits_value(a.start_text);
    a.last = digits_value(a.last_text);
    if (a.last >= a.start) break;
    show_message(con, kOrderMessage);
  }
  a.digit_width = static_cast<int>(a.start_text.size());
  a.increment = ask_increment(con);
  return a;
}

}  // namespace tools::dialgen
