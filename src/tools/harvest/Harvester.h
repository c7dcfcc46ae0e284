#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/Context.h"

namespace tools::harvest {

// Where the harvest reads its send records.
struct LogSource {
  enum class Kind {
    drive_setting,  // the transfer log the drive's setting names, else the send log
    send_log,       // C:\QL2FAX\FAXSEND.LOG
    transfer_log,   // the fax server's transfer log at `path`
  };
  Kind kind = Kind::drive_setting;
  std::filesystem::path path;
};

// The source a harvest of `source` reads: the drive's setting looked up.
LogSource chosen_source(runtime::Files& files, const LogSource& source);

// What a harvest did.
struct Result {
  std::int32_t found = 0;  // send records saved
  std::int32_t read = 0;   // send records read
  Written written;         // MASTER.FIL and its records
};

// Menu option 2 ("Log stripper"): converts the send log (or reads the fax server's transfer log),
// adds its successful sends to MASTER.FIL, sorts it and removes duplicates. Returns after its
// closing prompt; the shell then shows the exit screen.
Result run(Context& ctx, const LogSource& source);
// The same with the drive's setting.
Result run(Context& ctx);

// The texts left on the screen at the end of a harvest, in order, without
// the closing prompt: what a command prints.
std::vector<std::string> closing_texts(const Result& result);

}  // namespace tools::harvest
