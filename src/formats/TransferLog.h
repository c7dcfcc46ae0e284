// The fax server's transfer log (HylaFAX's xferfaxlog), read as a send log.
//
// One record per line, ended by LF; fields separated by TAB. A field in
// double quotes loses its quotes, and inside it \" stands for ". Only
// records whose second field is SEND are send records; every other type
// (RECV, CALL, POLL, PAGE, SUBMIT, UNSENT, PROXY, unknown ones) is skipped.
// A SEND record has at least 19 fields (20 on HylaFAX+):
//   1 date and time "MM/DD/YY HH:MM", 2 SEND, 3 commid, 4 modem, 5 job id,
//   6 job tag, 7 sender, 8 destination number, 9 remote station id (CSI),
//   10 session parameters (a number), 11 pages, 12 job time, 13 connect
//   time ("H:MM:SS", older servers "M:SS"), 14 reason (empty: success),
//   15 and later not used here.
//
// The job tag is what teldrop's send command gives every job: the entry's
// name, a vertical bar, and the documents' file names.
//
// Each field of the send record made from a SEND record passes the send
// log's byte substitution (every byte it does not keep becomes a space) and
// the field reader's rules (leading spaces dropped, at most 255 characters),
// so the record is exactly what a send log holding the same texts gives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "formats/SendRecord.h"
#include "runtime/Files.h"

namespace formats {

// Where the Debian server keeps its transfer log.
inline constexpr std::string_view kTransferLogPath = "/var/spool/hylafax/log/xferfaxlog";

// The fewest fields a SEND record has.
inline constexpr int kTransferSendFields = 19;

// The longest job tag whose whole text the server's log keeps (a double
// quote takes two places there, as \").
inline constexpr std::size_t kJobTagLimit = 78;

// The vertical bar between the name and the documents in a job tag.
inline constexpr char kTagBar = '|';

// What one line of the transfer log is.
enum class TransferLine {
  send,        // a SEND record: a send record
  skipped,     // another type, or no type at all
  cut,         // a SEND record with fewer than 19 fields
  bad_params,  // a SEND record whose field 10 is not a number
};

// Read one line (without its LF): its kind, and for a SEND record the send
// record into `record`.
TransferLine read_transfer_line(std::string_view line, SendRecord& record);

// The signalling rate, in bits per second, of the session parameters
// `params` (0 for an index beyond the rate table).
int signalling_rate(std::uint64_t params);

// A field's text as a send record holds it: the send log's substitution,
// leading spaces dropped, at most 255 characters.
std::string send_field_text(std::string_view text);

// A transfer log field without its quotes: "text" -> text with \" -> ".
std::string unquote_field(std::string_view field);

// The drive's choice of the transfer log (TELDROP\HYLAFAX.SET, read as
// file `number`): the path on its first line, a relative one taken from the
// drive's folder; none when the file is missing or its first line blank.
std::optional<std::filesystem::path> read_transfer_log_setting(runtime::Files& files, int number,
                                                               runtime::Step step);

}  // namespace formats
