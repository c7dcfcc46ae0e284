// A file open for input: read from its start by fields (FieldReader.h) or
// by whole lines, through a read-ahead buffer.
//
// The data end at the physical end or at the first Ctrl-Z (26); the
// read-ahead buffer never holds a byte at or after it. The first block is
// read at the open, so a file that cannot be read fails there.
#pragma once

#include <memory>
#include <string>

#include "runtime/OpenFile.h"

namespace runtime {

class InputFile final : public OpenFile {
 public:
  // Takes the memory it reads through; opens nothing yet.
  InputFile(std::filesystem::path path, const SystemCalls& calls);

  // Open the existing file and read its first block.
  void open(const WorkFiles& made, Step step);

  // One field by the rules of the field reader. No data left, or data
  // ending inside a field: code 62.
  std::string read_field(Step step);
  // One whole line up to CR (the CR and the LFs after it consumed). No data
  // left: code 62.
  std::string read_line(Step step);
  // No data left, or the next byte is Ctrl-Z.
  bool at_end(Step step) { return !fill(step); }

  void limit(Privacy& privacy) const override { privacy.limit_to(status(), has_acl()); }

 private:
  // True when a byte is ready at buf_[rpos_], reading the next block when
  // the buffer is used up.
  bool fill(Step step);

  std::unique_ptr<char[]> buf_;
  std::size_t rpos_ = 0;   // next byte in buf_
  std::size_t rlen_ = 0;   // valid bytes in buf_
  bool data_end_ = false;  // physical end or Ctrl-Z reached
};

}  // namespace runtime
