// The fixed DOS names of every file the program reads or writes.
#pragma once

#include <string_view>

namespace formats {

inline constexpr std::string_view kDialListFile = "C:\\TELDROP\\FAXPHONE.LST";
inline constexpr std::string_view kMasterFile = "C:\\TELDROP\\MASTER.FIL";
inline constexpr std::string_view kTypedListFile = "C:\\TELDROP\\TYPED.LST";
inline constexpr std::string_view kReportFile = "C:\\TELDROP\\REPORT.TXT";
inline constexpr std::string_view kSendLogFile = "C:\\QL2FAX\\FAXSEND.LOG";
// Work files.
inline constexpr std::string_view kWorkCFile = "C:\\TELDROP\\WORKC.FIL";
inline constexpr std::string_view kWorkYFile = "C:\\TELDROP\\WORKY.FIL";
inline constexpr std::string_view kWorkSFile = "C:\\TELDROP\\WORKS.FIL";
inline constexpr std::string_view kWorkZFile = "C:\\TELDROP\\WORKZ.FIL";

}  // namespace formats
