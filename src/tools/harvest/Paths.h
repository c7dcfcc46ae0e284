// The fixed DOS names of the harvester's files and the file numbers it
// opens them under.
#pragma once

#include <string_view>

#include "formats/Paths.h"

namespace tools::harvest {

inline constexpr std::string_view kLogName = formats::kSendLogFile;
inline constexpr std::string_view kWorkCName = formats::kWorkCFile;
inline constexpr std::string_view kWorkYName = formats::kWorkYFile;
inline constexpr std::string_view kMasterName = formats::kMasterFile;

inline constexpr int kFile1 = 1;
inline constexpr int kFile2 = 2;

}  // namespace tools::harvest
