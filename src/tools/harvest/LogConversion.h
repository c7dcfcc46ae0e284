// Send log conversion: FAXSEND.LOG -> WORKC.FIL (byte substitution) ->
// WORKY.FIL (long-line blanking), with the spinner on the progress row; or
// the fax server's transfer log -> WORKY.FIL, on the same screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/Context.h"

namespace tools::harvest {

// Converts send log bytes into WORKC.FIL bytes, one block at a time.
//
// Every byte passes the substitution table (TAB -> comma, the letters,
// digits, space, "-", "." and ":" unchanged, everything else -> space),
// except CR: CR LF is kept and is one step; a CR that no LF follows (the
// last byte of the log included) becomes a space and is one step, and the
// byte after it is converted as a step of its own. A CR at the end of a
// block is held until the next block shows what follows it.
class LogConverter {
 public:
  // Convert the next bytes of the log, appending to `out`.
  void feed(std::string_view in, std::string& out);
  // The log has ended: a held CR becomes a space.
  void finish(std::string& out);
  // Steps done so far.
  std::int64_t steps() const { return steps_; }

 private:
  bool cr_held_ = false;
  std::int64_t steps_ = 0;
};

// The conversion of one byte that is not CR.
char substitute_log_byte(unsigned char byte);

// The progress line as shown after `steps` steps (steps >= 1): the
// converting message and the spinner pattern of the last step's phase.
std::string progress_text(std::int64_t steps);

// Long-line blanking: in a line of 120 or more characters the nine
// characters at 1-based positions L-18 to L-10 become spaces.
void blank_long_line(char* line, std::size_t length);

// The conversion stage: reads the log (read-only), writes WORKC.FIL and
// WORKY.FIL, deletes WORKC.FIL, and leaves the cursor on the line after
// "END OF CONVERTING FILE!".
void convert_log(Context& ctx);

// The same stage for the fax server's transfer log at `path` (read-only):
// its send records become the lines of WORKY.FIL, on the same screen. A
// SEND record cut short or with a field 10 that is not a number stops it,
// naming the log and the line.
void convert_transfer_log(Context& ctx, const std::filesystem::path& path);

}  // namespace tools::harvest
