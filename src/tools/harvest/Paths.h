// The fixed DOS names of the harvester's files and the file numbers it
// opens them under.
#pragma once

#include <string_view>

namespace tools::harvest {

inline constexpr std::string_view kLogName = "C:\\QL2FAX\\FAXSEND.LOG";
inline constexpr std::string_view kWorkCName = "C:\\TELDROP\\WORKC.FIL";
inline constexpr std::string_view kWorkYName = "C:\\TELDROP\\WORKY.FIL";
// The new master is built here, then renamed over MASTER.FIL.
inline constexpr std::string_view kWorkSName = "C:\\TELDROP\\WORKS.FIL";
inline constexpr std::string_view kMasterName = "C:\\TELDROP\\MASTER.FIL";

inline constexpr int kFile1 = 1;
inline constexpr int kFile2 = 2;

}  // namespace tools::harvest
