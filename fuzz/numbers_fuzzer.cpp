// Random text into the text-to-number rule, the number form and 16-bit
// rounding. Invariants: no crash, never NaN, `consumed` within the text and
// the value decided by the consumed prefix alone, number text read back
// exactly, rounding within half a unit or an overflow failure.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "runtime/Numbers.h"
#include "runtime/Text.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t consumed = 0;
  double v = runtime::numeric_value(text, &consumed);
  check(!std::isnan(v));
  check(consumed <= size);
  double prefix = runtime::numeric_value(text.substr(0, consumed));
  check(prefix == v || (v == 0 && prefix == 0));

  try {
    std::int16_t r = runtime::to_int16(v, runtime::Step::text_operation);
    check(std::fabs(static_cast<double>(r) - v) <= 0.5);
  } catch (const runtime::Failure& f) {
    check(f.code() == runtime::Code::overflow);
    check(!(v > -32768.5 && v < 32767.5));
  }

  if (size >= 8) {
    std::int64_t n;
    std::memcpy(&n, data, sizeof n);
    n %= (std::int64_t{1} << 53);
    check(runtime::numeric_value(runtime::number_text(n)) == static_cast<double>(n));
    check(runtime::number_form(n) == runtime::number_text(n) + " ");
  }

  std::string_view a = text.substr(0, size / 2), b = text.substr(size / 2);
  int ab = runtime::compare(a, b), ba = runtime::compare(b, a);
  check((ab > 0) == (ba < 0) && (ab == 0) == (ba == 0));
  return 0;
}
