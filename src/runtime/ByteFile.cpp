/*
 * Serves reads from an existing file through one 64 KiB block that is filled with pread at
 * `position_` and refilled once `position_` leaves it. Because pread leaves the descriptor's
 * offset alone, `position_` alone records progress and moves only by the bytes returned. When
 * `open` treats a missing file as empty, no descriptor is opened, so `read` returns nothing.
 */
#include "runtime/ByteFile.h"

#include <unistd.h>

#include <algorithm>

#include "runtime/Errno.h"

namespace runtime {

namespace {

constexpr std::size_t kBlock = std::size_t{64} * 1024;

}  // namespace

ByteFile::ByteFile(std::filesystem::path path, const SystemCalls& calls)
    : OpenFile(std::move(path), calls), block_(std::make_unique<char[]>(kBlock)) {}

// A falsy Refusal means the file opened. Only a refusal whose code is file_not_found, and only
// with `missing_as_empty`, is let through.
void ByteFile::open(const WorkFiles& made, bool missing_as_empty, Step step) {
  const Refusal r = open_to_read(made, step);
  if (!r) return;
  if (!missing_as_empty || code_for_errno(r.err, path()) != Code::file_not_found)
    fail_refused(r, path(), step);
  // Reads as an empty file: no descriptor, length 0.
}

std::string ByteFile::read(std::size_t n, Step step) {
  std::string out;
  if (!descriptor().is_open()) return out;
  while (out.size() < n) {
    std::int64_t in_block = position_ - block_start_;
    // A position outside the cached block forces a refill there. Example: block_start_ 0,
    // block_length_ 65536, position_ 70000 gives in_block 70000, so pread reads at 70000.
    if (in_block < 0 || in_block >= static_cast<std::int64_t>(block_length_)) {
      const ssize_t got = calls().call(FileOp::read, path(), [&] {
        return ::pread(descriptor().get(), block_.get(), kBlock, position_);
      });
      if (got < 0) {
        const int err = errno;
        // Emptied so that the next call refills rather than serving stale bytes.
        block_length_ = 0;
        throw Failure(code_for_errno(err, path()), step);
      }
      block_start_ = position_;
      block_length_ = static_cast<std::size_t>(got);
      // Zero bytes means the end, so fewer than n bytes come back.
      if (got == 0) break;
      in_block = 0;
    }
    const std::size_t take =
        std::min(n - out.size(), block_length_ - static_cast<std::size_t>(in_block));
    out.append(block_.get() + in_block, take);
    position_ += static_cast<std::int64_t>(take);
  }
  return out;
}

}  // namespace runtime
