// The file numbers the harvester opens its files under: at every stage it
// reads one file (the send log, WORKC.FIL, WORKY.FIL, MASTER.FIL, the drive's
// setting) and writes another (WORKC.FIL, WORKY.FIL, MASTER.FIL).
#pragma once

namespace tools::harvest {

inline constexpr int kSource = 1;
inline constexpr int kTarget = 2;

}  // namespace tools::harvest
