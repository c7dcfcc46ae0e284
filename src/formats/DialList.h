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

#include <string>
#include <string_view>

#include "runtime/Files.h"

namespace formats {

inline constexpr std::size_t kDialEntrySize = 174;
inline constexpr std::size_t kDialEndMarkerSize = 45;
inline constexpr std::size_t kDialNameMax = 42;
inline constexpr std::size_t kDialNumberMax = 41;

// The first 129 bytes of an entry (lead byte to blank field). Names longer
// than 42 and numbers longer than 41 bytes are the caller's to prevent.
std::string dial_entry_body(char class_byte, std::string_view name, std::string_view number);

class DialListWriter {
 public:
  DialListWriter(runtime::Files& files, int number) : files_(files), number_(number) {}

  // Create the list for output, replacing an earlier file.
  void create(std::string_view dos_name, runtime::Step step);
  // Write one entry; `last` ends it with the end marker, otherwise with the
  // 45-space trailer.
  void append_entry(char class_byte, std::string_view name, std::string_view number, bool last,
                    runtime::Step step);
  // The entry body alone; the caller then writes the trailer or the marker.
  void write_entry_body(char class_byte, std::string_view name, std::string_view number,
                        runtime::Step step);
  void write_trailer(runtime::Step step);
  void write_end_marker(runtime::Step step);
  void close(runtime::Step step);

 private:
  runtime::Files& files_;
  int number_;
};

}  // namespace formats
