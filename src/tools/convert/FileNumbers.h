// The file numbers both list converters open their files under: at every
// stage each reads one file (MASTER.FIL, WORKZ.FIL or TYPED.LST) and writes
// another (WORKZ.FIL or FAXPHONE.LST).
#pragma once

namespace tools::convert {

inline constexpr int kSource = 1;
inline constexpr int kTarget = 2;

}  // namespace tools::convert
