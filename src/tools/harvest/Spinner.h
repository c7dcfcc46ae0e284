// The harvester's spinner: four nine-character patterns shown at the end of
// a progress line, phase 1 to 4, advancing once per unit of work and
// wrapping from 4 back to 1.
#pragma once

#include <cstdint>
#include <string_view>

namespace tools::harvest {

inline constexpr std::string_view kSpinnerPatterns[4] = {"- \\ | / @", "\\ | / - #", "| / - \\ &",
                                                         "/ - \\ | *"};

// The pattern of a phase 1..4.
constexpr std::string_view spinner_pattern(int phase) {
  return kSpinnerPatterns[(phase - 1) & 3];
}

// The phase shown by the last of `steps` units of work (steps >= 1).
constexpr int phase_of_step(std::int64_t steps) {
  return static_cast<int>((steps - 1) % 4) + 1;
}

}  // namespace tools::harvest
