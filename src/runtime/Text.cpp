// Text helpers. The date and time texts are fixed-width fields with leading
// zeros.
#include "runtime/Text.h"

#include <cstdio>
#include <utility>

namespace runtime {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

namespace {

// The length of the UTF-8 character at the start of `s` that is printable
// (U+00A0 and above, well formed, shortest form, no surrogate); 0 when the
// bytes there are not one.
std::size_t printable_utf8(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t n = 0;
  char32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07u;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (cp < 0xA0) return 0;  // a C1 control
  return n;
}

// Control characters with a letter of their own.
constexpr std::pair<unsigned char, char> kLettered[] = {
    {0x1B, 'e'}, {'\n', 'n'}, {'\t', 't'}, {'\r', 'r'},
    {'\a', 'a'}, {'\b', 'b'}, {'\f', 'f'}, {'\v', 'v'},
};

// The visible form of a byte that is not shown as itself.
std::string escape(unsigned char b) {
  for (const auto& [byte, letter] : kLettered) {
    if (b == byte) return {'\\', letter};
  }
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", b);
  return buf;
}

}  // namespace

std::string visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x7F) {
      out += text[i++];
      continue;
    }
    if (b >= 0x80) {
      if (const std::size_t n = printable_utf8(text.substr(i)); n > 0) {
        out.append(text.substr(i, n));
        i += n;
        continue;
      }
    }
    out += escape(b);
    ++i;
  }
  return out;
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
