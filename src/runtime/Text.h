// The wall clock and the date and time texts.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace runtime {

// a to z upper-cased; every other byte (digits, punctuation, CP437 letters)
// stays as it is, as DOS names and numbers are matched.
constexpr char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string upper(std::string_view s);

// The wall clock, replaceable in tests.
using Clock = std::function<std::tm()>;
std::tm local_now();
// "MM-DD-YYYY"
std::string date_text(const std::tm& t);
// "HH:MM:SS"
std::string time_text(const std::tm& t);

}  // namespace runtime
