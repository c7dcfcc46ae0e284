// A file open for output: written as text through a buffer, from empty.
//
// Writes are buffered (flushed when the buffer is full, on close, sync and
// length), but the file always holds exactly a prefix of what was written:
// a write the system stores short, or refuses, breaks the file, and
// nothing written after that point ever reaches it; every later write
// fails the same way.
//
// A whole file (one people or the fax program read) is written as new
// content that only a successful close puts under its name (WholeFile); any
// other end leaves the old file as it was. Any other file (a work file) is
// made afresh at the open.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Failure.h"
#include "runtime/OpenFile.h"
#include "runtime/WholeFile.h"

namespace runtime {

class OutputFile final : public OpenFile {
 public:
  // Takes the memory it writes through; opens nothing yet.
  OutputFile(std::filesystem::path path, bool whole, const SystemCalls& calls);

  // Open: new content of a whole file, or the file made afresh; no more
  // readable than `privacy` allows.
  void open(const Privacy& privacy, Step step);
  bool whole() const { return whole_ != nullptr; }
  // The descriptor written to, and the status of the file when opened.
  int fd() const { return whole_ ? whole_->fd() : descriptor().get(); }
  using OpenFile::status;

  void write(std::string_view text, Step step);
  // Flush buffered writes, then fsync.
  void sync(Step step) override;
  // Flush buffered writes, then the length.
  std::int64_t length(Step step) override;
  // Flush buffered writes and close; a whole file's new content is put
  // under its name, unless it did not reach its file whole.
  void close(Step step) override;
  // Drop a whole file's new content: its old file stays as it was.
  void abandon() noexcept;

 private:
  // Hand buffered writes to the system; a short or failed write breaks the
  // file for good.
  void flush(Step step);

  std::string pending_;               // bytes not yet written
  std::optional<Code> broken_;        // the failure that stopped writing
  std::unique_ptr<WholeFile> whole_;  // a whole file's new content (owns the descriptor)
};

}  // namespace runtime
