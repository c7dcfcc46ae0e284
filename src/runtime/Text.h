// Text helpers: upper case, control characters made visible, the wall
// clock and the date and time texts.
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

// `text` (a path, a name read from a file) safe to show on a terminal or the
// screen: control characters become visible escapes (\e, \n, \t, \r, \a,
// \b, \f, \v; any other as \xHH), as do DEL, the C1 controls U+0080 to
// U+009F and bytes that are not UTF-8; printable UTF-8 and backslashes stay
// as they are.
std::string visible(std::string_view text);

// The wall clock, replaceable in tests.
using Clock = std::function<std::tm()>;
std::tm local_now();
// "MM-DD-YYYY"
std::string date_text(const std::tm& t);
// "HH:MM:SS"
std::string time_text(const std::tm& t);

}  // namespace runtime
