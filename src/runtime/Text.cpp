// Text operations and the date and time texts. Texts are byte strings of
// the PC character set; comparisons are on unsigned byte values.
#include "runtime/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace runtime {

std::string join(std::string_view a, std::string_view b, Step step) {
  if (a.size() + b.size() > kMaxText) throw Failure(Code::string_too_long, step);
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a);
  out.append(b);
  return out;
}

std::string left(std::string_view s, long n, Step step) {
  if (n < 0) throw Failure(Code::illegal_function_call, step);
  return std::string(s.substr(0, static_cast<std::size_t>(n)));
}

std::string right(std::string_view s, long n, Step step) {
  if (n < 0) throw Failure(Code::illegal_function_call, step);
  std::size_t k = std::min(s.size(), static_cast<std::size_t>(n));
  return std::string(s.substr(s.size() - k));
}

std::string mid(std::string_view s, long p, long n, Step step) {
  if (p < 1 || n < 0) throw Failure(Code::illegal_function_call, step);
  std::size_t start = static_cast<std::size_t>(p - 1);
  if (start >= s.size()) return {};
  return std::string(s.substr(start, static_cast<std::size_t>(n)));
}

int compare(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);  // memcmp: unsigned bytes
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void overwrite(std::string& target, long p, std::string_view source, long n, Step step) {
  if (p < 1 || n < 0) throw Failure(Code::illegal_function_call, step);
  std::size_t start = static_cast<std::size_t>(p - 1);
  if (start >= target.size()) return;
  std::size_t k = std::min({source.size(), static_cast<std::size_t>(n), target.size() - start});
  target.replace(start, k, source.substr(0, k));
}

std::string spaces(long n) {
  return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' ');
}

std::string character(long c, Step step) {
  if (c < 0 || c > 255) throw Failure(Code::illegal_function_call, step);
  return std::string(1, static_cast<char>(c));
}

int code_of(std::string_view s, Step step) {
  if (s.empty()) throw Failure(Code::illegal_function_call, step);
  return static_cast<unsigned char>(s[0]);
}

std::tm local_now() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

std::string date_text(const std::tm& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  return buf;
}

std::string time_text(const std::tm& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

}  // namespace runtime
