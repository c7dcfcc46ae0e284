// Text operations with their failures, and the date and time texts.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/Failure.h"

namespace runtime {

inline constexpr std::size_t kMaxText = 32767;

// a followed by b; longer than 32767: code 15.
std::string join(std::string_view a, std::string_view b, Step step);
// First n characters; n < 0: code 5.
std::string left(std::string_view s, long n, Step step);
// Last n characters; n < 0: code 5.
std::string right(std::string_view s, long n, Step step);
// At most n characters from 1-based position p; p < 1 or n < 0: code 5.
std::string mid(std::string_view s, long p, long n, Step step);
// Byte-value comparison; a prefix is the smaller.
int compare(std::string_view a, std::string_view b);
// Overwrite `target` in place from 1-based position p with at most n
// characters of `source`; its length never changes. p < 1 or n < 0: code 5.
void overwrite(std::string& target, long p, std::string_view source, long n, Step step);
// n spaces; empty for n <= 0.
std::string spaces(long n);
// The one-character text of code c; c outside 0..255: code 5.
std::string character(long c, Step step);
// The code (0..255) of the first character; the empty text: code 5.
int code_of(std::string_view s, Step step);

// The wall clock, replaceable in tests.
using Clock = std::function<std::tm()>;
std::tm local_now();
// "MM-DD-YYYY"
std::string date_text(const std::tm& t);
// "HH:MM:SS"
std::string time_text(const std::tm& t);

}  // namespace runtime
