// Random text into the text-to-number rule and the number form.
// Invariants: no crash, never NaN, `consumed` within the text and the value
// decided by the consumed prefix alone, number text read back exactly.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "runtime/Numbers.h"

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

  if (size >= 8) {
    std::int64_t n;
    std::memcpy(&n, data, sizeof n);
    n %= (std::int64_t{1} << 53);
    check(runtime::numeric_value(runtime::number_text(n)) == static_cast<double>(n));
    check(runtime::number_form(n) == runtime::number_text(n) + " ");
  }
  return 0;
}
