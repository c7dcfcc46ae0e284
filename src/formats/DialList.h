// Dial list entry layout (FAXPHONE.LST), shared by the three list writers.
//
// An entry is 174 bytes:
//   0    NUL lead byte
//   1    class byte "1" or "2"
//   2    name, space-padded to 42 bytes
//   44   NUL name terminator
//   45   number (0..41 bytes), one NUL, spaces to 42 bytes
//   87   42 spaces
//   129  45-byte trailer: 45 spaces, or in the last entry the end marker
// The end marker is 41 spaces and four NULs; an empty list is the marker
// alone (45 bytes). No CR, LF or Ctrl-Z is ever written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Files.h"

namespace formats {

inline constexpr std::size_t kDialEntrySize = 174;
inline constexpr std::size_t kDialNameMax = 42;
inline constexpr std::size_t kDialNumberMax = 41;
// A local number has exactly this many characters; a longer one is long
// distance (class byte "2").
inline constexpr std::size_t kLocalNumberLength = 8;

// The first 129 bytes of an entry (lead byte to blank field). Names longer
// than 42 and numbers longer than 41 bytes are the caller's to prevent.
std::string dial_entry_body(char class_byte, std::string_view name, std::string_view number);

// One entry as the list holds it: the name without its padding spaces, the
// number up to its NUL.
struct DialEntry {
  char class_byte = '1';
  std::string name;
  std::string number;

  bool operator==(const DialEntry&) const = default;
};

// A whole dial list read back, or what keeps it from being one: `problem`
// says what is wrong with entry `bad_entry` (1-based; 0 for the list as a
// whole), and `entries` holds the entries before it.
struct DialListContents {
  std::vector<DialEntry> entries;
  std::string problem;  // empty: the list is whole
  std::size_t bad_entry = 0;
};

// Read the bytes of a dial list by the entry layout above.
DialListContents read_dial_list(std::string_view bytes);

// Writes a dial list: every entry with its trailer, the last one with the
// end marker instead, or the end marker alone for an empty list. An entry is
// held until the next one (or finish) shows whether it is the last.
class DialListWriter {
 public:
  // Entries are written under `write_step`.
  DialListWriter(runtime::Files& files, int number, runtime::Step write_step)
      : files_(files), number_(number), write_step_(write_step) {}

  // Create the list for output, replacing an earlier file.
  void create(std::string_view dos_name, runtime::Step step);
  // Add one entry.
  void add(char class_byte, std::string_view name, std::string_view number);
  // Write the last entry with the end marker (the marker alone when no entry
  // came) and close the list under `close_step`.
  void finish(runtime::Step close_step);
  // The entries added so far.
  std::int64_t entries() const { return entries_; }

 private:
  runtime::Files& files_;
  int number_;
  runtime::Step write_step_;
  std::string held_;  // the body of the entry added last, not yet written
  std::int64_t entries_ = 0;
};

}  // namespace formats
