// The number form and the text-to-number rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Step.h"

namespace runtime {

// Sign position (space or minus), digits, one trailing space: " 5 ", "-12 ".
std::string number_form(long long n);
// The number form without its trailing space: " 5", "-12".
std::string number_text(long long n);
// Numeric value of a text: blanks skipped, sign, digits, point, E/D
// exponent; &H/&O/&Q/&B/& bases; no number gives 0. Never fails.
// `consumed`, when given, receives the number of characters read.
double numeric_value(std::string_view text, std::size_t* consumed = nullptr);

// Raise a 32-bit count by one; past its range: overflow (code 6) at `step`.
void count_up(std::int32_t& count, Step step);

}  // namespace runtime
