// Deterministic sample data for tests, benchmarks and the demo drive: send
// logs, typed phone lists and master files. The same arguments always give
// the same bytes, on every machine (no standard distributions are used).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sample {

struct SendLogOptions {
  // Share of calls that reached no connection (BAUD 0, STATUS E).
  double failed_share = 0.3;
  // Share of calls to a number dialled before; half of them repeat a whole
  // earlier entry byte for byte (the same send logged again).
  double repeat_share = 0.25;
  // DATE written with slashes (03/07/1991) rather than dashes.
  bool slashes = true;
  // Now and then a byte outside the kept set inside a field: comma, double
  // quote, @, &, parentheses, Ctrl-Z, a lone CR or LF, bytes above 127.
  bool odd_bytes = true;
  // With odd_bytes: the chance that a record's FAX ID gets one odd byte; its
  // NAME gets one at half this chance.
  double odd_share = 0.1;
};

// A send log of `n_records` lines in the fax program's format: 15
// TAB-separated fields (DATE, TIME, AD(s), three unread fields, BAUD 96, 144
// or 0, FAX ID, STATUS O or E, two unread fields, CONNECT like 00:01:12,
// NAME, one unread field, FAX # like 476-0100, 1 276 476-0100 or
// 2764760100), each line ended by CR LF and shorter than 120 characters.
std::string make_send_log(std::size_t n_records, std::uint64_t seed, SendLogOptions options = {});

// A typed phone list of `n` records: number,name lines ended by CR LF, with
// local and long-distance numbers, some quoted names holding a comma and
// some empty names.
std::string make_typed_list(std::size_t n, std::uint64_t seed);

// A master file of `n` distinct records as a harvest leaves it: sorted by
// byte value, no duplicates, no empty lines, each line ended by CR LF.
std::string make_master_file(std::size_t n, std::uint64_t seed);

}  // namespace sample
