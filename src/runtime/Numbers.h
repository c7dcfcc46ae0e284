// The number form and the text-to-number rule.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

// Sign position (space or minus), digits, one trailing space: " 5 ", "-12 ".
std::string number_form(long long n);
// The number form without its trailing space: " 5", "-12".
std::string number_text(long long n);
// Numeric value of a text: blanks skipped, sign, digits, point, E/D
// exponent; &H/&O/&Q/&B/& bases; no number gives 0. Never fails.
// `consumed`, when given, receives the number of characters read.
double numeric_value(std::string_view text, std::size_t* consumed = nullptr);

}  // namespace runtime
