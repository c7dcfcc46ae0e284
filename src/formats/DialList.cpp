/*
 * Reads and writes the fixed 174-byte dial list entries. read_dial_list walks the whole entries,
 * checks each body with check_body and then its trailer, and stops at the first bad one, keeping
 * the entries before it. DialListWriter holds each body until the next add or finish decides
 * whether it ends with the spaces trailer or the end marker.
 */
#include "formats/DialList.h"

namespace formats {

namespace {
const std::string kTrailer(45, ' ');
// Both trailers are 45 bytes and start at byte 129, so 129 + 45 = 174 fills an entry.
const std::string kEndMarker = std::string(41, ' ') + std::string(4, '\0');
constexpr std::size_t kNameAt = 2;
constexpr std::size_t kNameEndAt = 44;
constexpr std::size_t kNumberAt = 45;
constexpr std::size_t kBlankAt = 87;
constexpr std::size_t kTrailerAt = 129;
// The name, number and blank fields are 42 bytes each: 2 + 42 = 44, 45 + 42 = 87, 87 + 42 = 129.
constexpr std::size_t kFieldSize = 42;

bool all_spaces(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

// What is wrong with one entry's first 129 bytes; empty when nothing.
std::string check_body(std::string_view e, DialEntry& entry) {
  if (e[0] != '\0') return "its first byte is not NUL";
  if (e[1] != '1' && e[1] != '2') return "its class byte is not 1 or 2";
  if (e[kNameEndAt] != '\0') return "its name is not ended by NUL";
  const std::string_view number_field = e.substr(kNumberAt, kFieldSize);
  // The number's NUL lies inside the 42-byte field, which leaves at most 41 number bytes.
  const std::size_t nul = number_field.find('\0');
  if (nul == std::string_view::npos) return "its number is not ended by NUL";
  if (!all_spaces(number_field.substr(nul + 1)))
    return "its number field is not padded with spaces";
  if (!all_spaces(e.substr(kBlankAt, kFieldSize))) return "its blank field is not blank";
  std::string_view name = e.substr(kNameAt, kFieldSize);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  entry = {e[1], std::string(name), std::string(number_field.substr(0, nul))};
  return {};
}
}  // namespace

DialListContents read_dial_list(std::string_view bytes) {
  DialListContents list;
  // The 45-byte marker alone is the empty list; without this check it would be judged a cut-short
  // entry.
  if (bytes == kEndMarker) return list;
  if (bytes.empty()) {
    list.problem = "the file is empty (an empty list is the end marker alone)";
    return list;
  }
  // For 400 bytes: 2 whole entries and 52 leftover bytes, which are judged after the loop.
  const std::size_t whole = bytes.size() / kDialEntrySize;
  for (std::size_t i = 0; i < whole; ++i) {
    const std::string_view e = bytes.substr(i * kDialEntrySize, kDialEntrySize);
    DialEntry entry;
    std::string problem = check_body(e, entry);
    const std::string_view trailer = e.substr(kTrailerAt);
    const bool last = i + 1 == whole;
    if (problem.empty() && trailer == kEndMarker && !last)
      problem = "the end marker stands before the last entry";
    else if (problem.empty() && trailer != kEndMarker && trailer != kTrailer)
      problem = "its trailer is neither spaces nor the end marker";
    else if (problem.empty() && last && trailer != kEndMarker &&
             bytes.size() == whole * kDialEntrySize)
      problem = "the list is cut short: no end marker after it";
    if (!problem.empty()) {
      list.problem = std::move(problem);
      list.bad_entry = i + 1;
      return list;
    }
    list.entries.push_back(std::move(entry));
  }
  if (bytes.size() != whole * kDialEntrySize) {
    // If the last whole entry ended with the marker, the leftover bytes are extra; otherwise they
    // are a partial entry. For 400 bytes with a spaces trailer on entry 2, entry 3 is reported as
    // ending early; under 174 bytes, entry 1.
    const bool after_marker = whole > 0 && bytes.substr(whole * kDialEntrySize - kEndMarker.size(),
                                                        kEndMarker.size()) == kEndMarker;
    list.problem = after_marker ? "bytes follow the end marker"
                                : "the list is cut short: it ends inside this entry";
    list.bad_entry = whole + 1;
  }
  return list;
}

// Builds 1 + 1 + 42 + 1 + 42 + 42 = 129 bytes when the name and number stay within their maxima.
std::string dial_entry_body(char class_byte, std::string_view name, std::string_view number) {
  std::string e;
  e.reserve(kDialEntrySize);
  e.push_back('\0');
  e.push_back(class_byte);
  e.append(name);
  if (name.size() < kDialNameMax) e.append(kDialNameMax - name.size(), ' ');
  e.push_back('\0');
  e.append(number);
  e.push_back('\0');
  if (number.size() < kDialNumberMax) e.append(kDialNumberMax - number.size(), ' ');
  e.append(42, ' ');
  return e;
}

void DialListWriter::create(std::string_view dos_name, runtime::Step step) {
  files_.open(number_, dos_name, runtime::Mode::output, step);
}

void DialListWriter::add(char class_byte, std::string_view name, std::string_view number) {
  // The first add only holds its body; every later add first writes the held one with the spaces
  // trailer, since another entry follows it.
  if (!held_.empty()) {
    held_.append(kTrailer);
    files_.write(number_, held_, write_step_);
  }
  held_ = dial_entry_body(class_byte, name, number);
  ++entries_;
}

void DialListWriter::finish(runtime::Step close_step) {
  // With no entry added, held_ is empty and only the 45-byte marker is written.
  held_.append(kEndMarker);
  files_.write(number_, held_, write_step_);
  held_.clear();
  files_.close(number_, close_step);
}

}  // namespace formats
