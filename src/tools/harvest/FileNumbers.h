// The file numbers the harvester opens its files under: at every stage it
// reads one file and writes another.
#pragma once

namespace tools::harvest {

inline constexpr int kInput = 1;
inline constexpr int kOutput = 2;

}  // namespace tools::harvest
