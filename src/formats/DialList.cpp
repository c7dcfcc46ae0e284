#include "formats/DialList.h"

namespace formats {

namespace {
const std::string kTrailer(45, ' ');
const std::string kEndMarker = std::string(41, ' ') + std::string(4, '\0');
}  // namespace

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
  if (!held_.empty()) {
    held_.append(kTrailer);
    files_.write(number_, held_, write_step_);
  }
  held_ = dial_entry_body(class_byte, name, number);
  ++entries_;
}

void DialListWriter::finish(runtime::Step close_step) {
  held_.append(kEndMarker);
  files_.write(number_, held_, write_step_);
  held_.clear();
  files_.close(number_, close_step);
}

}  // namespace formats
