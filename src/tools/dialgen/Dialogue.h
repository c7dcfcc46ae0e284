// The dial generator's questions: fixed part, starting number, last number
// and increment, each checked as soon as it is typed; a wrong answer gets
// its message, a beep and the question again. There is no way to cancel.
#pragma once

#include <cstdint>
#include <string>

#include "console/Console.h"

namespace tools::dialgen {

// The four accepted answers.
struct Answers {
  std::string fixed_part;      // 3..15 digits and dashes, ending in a dash
  std::string start_text;      // 1..5 digits exactly as typed
  std::int32_t start = 0;      // value of start_text
  int digit_width = 1;         // length of start_text
  std::string last_text;       // 1..5 digits exactly as typed
  std::int32_t last = 0;       // value of last_text, never below start
  std::int32_t increment = 1;  // 1..10
};

// Explain the tool and ask the four questions until all are acceptable.
Answers ask_answers(console::Console& con);

// The four answers as typed lines, checked as the dialogue checks them and
// in its order: the message the dialogue would give for the first one it
// refuses, or "" with `a` holding the accepted answers.
std::string_view check_answers(std::string_view fixed, std::string_view start,
                               std::string_view last, std::string_view increment, Answers& a);

// Round to the nearest whole number, a half going to the even neighbour
// (2.5 gives 2, 3.5 gives 4); no range limit.
double round_half_even(double value);

}  // namespace tools::dialgen
