// A file open for byte access, for reading only: the next n bytes from
// where the last read stopped, Ctrl-Z an ordinary byte, through a block
// cache. The end is the length the file had when opened. A missing file
// may be opened to read as empty (nothing is created).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/OpenFile.h"

namespace runtime {

class ByteFile final : public OpenFile {
 public:
  // Takes the memory it reads through; opens nothing yet.
  ByteFile(std::filesystem::path path, const SystemCalls& calls);

  // Open the existing file; with `missing_as_empty` a missing file reads
  // as empty (a missing folder still fails).
  void open(const WorkFiles& made, bool missing_as_empty, Step step);

  // The next n bytes, fewer at the end.
  std::string read(std::size_t n, Step step);
  // All the bytes the file had when opened have been read.
  bool at_end() const { return position_ >= status().st_size; }

  void limit(Privacy& privacy) const override {
    if (descriptor().is_open()) privacy.limit_to(status(), has_acl());
  }

 private:
  std::unique_ptr<char[]> block_;
  std::size_t block_length_ = 0;  // valid bytes in block_
  std::int64_t block_start_ = 0;  // file offset of block_[0]
  std::int64_t position_ = 0;     // of the next byte read
};

}  // namespace runtime
