// The fixed DOS names of every file the program reads or writes.
#pragma once

#include <string_view>

#include "runtime/Files.h"

namespace formats {

// The program's own folder: whoever works on the drive holds its lock.
inline constexpr std::string_view kProgramFolder = "C:\\TELDROP";

inline constexpr std::string_view kDialListFile = "C:\\TELDROP\\FAXPHONE.LST";
inline constexpr std::string_view kMasterFile = "C:\\TELDROP\\MASTER.FIL";
inline constexpr std::string_view kTypedListFile = "C:\\TELDROP\\TYPED.LST";
inline constexpr std::string_view kReportFile = "C:\\TELDROP\\REPORT.TXT";
inline constexpr std::string_view kSendLogFile = "C:\\QL2FAX\\FAXSEND.LOG";
// The drive's setting that makes the harvest read the fax server's
// transfer log: the log's path on its first line.
inline constexpr std::string_view kTransferLogSettingFile = "C:\\TELDROP\\HYLAFAX.SET";
// Work files.
inline constexpr std::string_view kWorkCFile = "C:\\TELDROP\\WORKC.FIL";
inline constexpr std::string_view kWorkYFile = "C:\\TELDROP\\WORKY.FIL";
inline constexpr std::string_view kWorkZFile = "C:\\TELDROP\\WORKZ.FIL";

// The drive's safeguards: the program folder's lock, and every file that
// people or the fax program read replaced all or nothing.
inline runtime::Safeguards drive_safeguards() {
  return {std::string(kProgramFolder),
          {std::string(kDialListFile), std::string(kMasterFile), std::string(kReportFile)}};
}

}  // namespace formats
