// The number form, the text-to-number rule and rounding into 16-bit whole
// numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Failure.h"

namespace runtime {

// Sign position (space or minus), digits, one trailing space: " 5 ", "-12 ".
std::string number_form(long long n);
// The number form without its trailing space: " 5", "-12".
std::string number_text(long long n);
// Numeric value of a text: blanks skipped, sign, digits, point, E/D
// exponent; &H/&O/&Q/&B/& bases; no number gives 0. Never fails.
// `consumed`, when given, receives the number of characters read.
double numeric_value(std::string_view text, std::size_t* consumed = nullptr);
// Round half to even into -32768..32767; outside: Failure code 6.
std::int16_t to_int16(double value, Step step);
// 16-bit whole-number addition; a result outside the range: code 6.
std::int16_t add_int16(std::int16_t a, std::int16_t b, Step step);

}  // namespace runtime
