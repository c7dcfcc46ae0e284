// Number form, number text and the text-to-number rule.
//
// The text-to-number rule never fails: text without digits where a number
// should start is 0, and reading stops at the first character that does not
// fit. A decimal number is read as sign, digits, point and digits, then an
// exponent (E or D, optional sign) only when digits follow it. &H, &B, &O,
// &Q and a bare & read a base-16, 2 or 8 number kept to 16 bits, so &HFFFF
// is -1.
#include "runtime/Numbers.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "runtime/Failure.h"
#include "runtime/Text.h"

namespace runtime {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The value of c as a digit of `base`, or -1.
int digit_value(char c, int base) {
  int v = -1;
  if (is_digit(c))
    v = c - '0';
  else if (upper(c) >= 'A' && upper(c) <= 'F')
    v = upper(c) - 'A' + 10;
  return v < base ? v : -1;
}

std::string digits_of(long long n) {
  unsigned long long u =
      n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  return std::to_string(u);
}

// &H, &B, &O, &Q or & alone at text[i]; returns the 16-bit value.
double based_value(std::string_view text, std::size_t i, std::size_t blanks,
                   std::size_t* consumed) {
  ++i;  // the ampersand
  int base = 8;
  if (i < text.size()) {
    switch (upper(text[i])) {
      case 'H':
        base = 16;
        ++i;
        break;
      case 'B':
        base = 2;
        ++i;
        break;
      case 'O':
      case 'Q':
        ++i;
        break;
      default:
        break;
    }
  }
  std::uint16_t value = 0;
  std::size_t start = i;
  for (int d; i < text.size() && (d = digit_value(text[i], base)) >= 0; ++i)
    value = static_cast<std::uint16_t>(value * base + d);
  if (consumed) *consumed = i > start ? i : blanks;
  return static_cast<std::int16_t>(value);
}

}  // namespace

std::string number_form(long long n) {
  return number_text(n) + ' ';
}

std::string number_text(long long n) {
  return (n < 0 ? "-" : " ") + digits_of(n);
}

double numeric_value(std::string_view text, std::size_t* consumed) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  const std::size_t blanks = i;
  if (i < text.size() && text[i] == '&') return based_value(text, i, blanks, consumed);

  // Gather the number as "[-]digits[.digits][e[-]digits]" for from_chars.
  std::string norm;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::size_t int_digits = 0, frac_digits = 0, leading_zeros = 0;
  bool significant = false;
  for (; i < text.size() && is_digit(text[i]); ++i, ++int_digits) {
    norm.push_back(text[i]);
    significant = significant || text[i] != '0';
    if (!significant) ++leading_zeros;
  }
  std::size_t frac_zeros = 0;
  if (i < text.size() && text[i] == '.') {
    std::size_t j = i + 1;
    std::string frac;
    for (; j < text.size() && is_digit(text[j]); ++j) frac.push_back(text[j]);
    if (int_digits > 0 || !frac.empty()) {
      i = j;
      frac_digits = frac.size();
      frac_zeros = frac.find_first_not_of('0');
      if (frac_zeros == std::string::npos) frac_zeros = frac.size();
      norm += '.' + frac;
    }
  }
  if (int_digits == 0 && frac_digits == 0) {
    if (consumed) *consumed = blanks;
    return 0.0;
  }
  long long exponent = 0;
  if (i < text.size() && (upper(text[i]) == 'E' || upper(text[i]) == 'D')) {
    std::size_t j = i + 1;
    bool exp_negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp_negative = text[j++] == '-';
    if (j < text.size() && is_digit(text[j])) {
      for (; j < text.size() && is_digit(text[j]); ++j)
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      if (exp_negative) exponent = -exponent;
      i = j;
      norm += 'e' + std::to_string(exponent);
    }
  }
  if (consumed) *consumed = i;

  double value = 0.0;
  auto [end, ec] = std::from_chars(norm.data(), norm.data() + norm.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // Decimal magnitude of the first significant digit decides: overflow
    // gives infinity (later stores fail with overflow), underflow zero.
    long long magnitude = int_digits > leading_zeros
                              ? static_cast<long long>(int_digits - leading_zeros) + exponent
                              : exponent - static_cast<long long>(frac_zeros);
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

void count_up(std::int32_t& count, Step step) {
  if (count == std::numeric_limits<std::int32_t>::max()) throw Failure(Code::overflow, step);
  ++count;
}

}  // namespace runtime
