// The field reader: one field of comma-separated data from a source of
// bytes, with the quote and line-end rules of the program's data files.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/Failure.h"

namespace runtime {

// Where the field reader takes its bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next byte (0..255), left where it is; -1 when no data are left.
  virtual int peek() = 0;
  // Move past the byte peek() returned.
  virtual void take() = 0;
};

// The most bytes a field keeps.
inline constexpr std::size_t kMaxField = 255;

// One field: leading spaces dropped, quotes honoured, up to a comma or a
// line end; at most kMaxField bytes kept (the rest up to the terminator is
// skipped). No data left, or data ending inside a field: code 62 with
// `step`.
std::string read_field(ByteSource& in, Step step);

}  // namespace runtime
