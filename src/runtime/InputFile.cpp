/*
 * Reads a file for input through a 64 KiB read-ahead buffer: open() checks access and reads the
 * first block, and fill() reads the next one only once rpos_ reaches rlen_. Every reader goes
 * through fill(), which cuts each block at its first Ctrl-Z and then reports the end for good
 * through data_end_. read_field lends the buffer to the shared field reader through a local
 * ByteSource, while read_line scans the buffer for CR directly.
 */
#include "runtime/InputFile.h"

#include <unistd.h>

#include <cstring>

#include "runtime/Errno.h"
#include "runtime/FieldReader.h"

namespace runtime {

namespace {

constexpr std::size_t kReadAhead = std::size_t{64} * 1024;
constexpr int kCtrlZ = 26;

}  // namespace

InputFile::InputFile(std::filesystem::path path, const SystemCalls& calls)
    : OpenFile(std::move(path), calls), buf_(std::make_unique<char[]>(kReadAhead)) {}

void InputFile::open(const WorkFiles& made, Step step) {
  if (const Refusal r = open_to_read(made, step)) fail_refused(r, path(), step);
  fill(step);
}

bool InputFile::fill(Step step) {
  if (rpos_ < rlen_) return true;
  if (data_end_) return false;
  const ssize_t n = calls().call(
      FileOp::read, path(), [&] { return ::read(descriptor().get(), buf_.get(), kReadAhead); });
  // A failed read maps errno through code_for_errno with this file's path.
  if (n < 0) throw Failure(code_for_errno(errno, path()), step);
  rpos_ = 0;
  rlen_ = static_cast<std::size_t>(n);
  if (n == 0) data_end_ = true;
  // For a block A B 26 C D, rlen_ becomes 2 and data_end_ is set, so C and D are never returned.
  if (const void* z = std::memchr(buf_.get(), kCtrlZ, rlen_)) {
    rlen_ = static_cast<std::size_t>(static_cast<const char*>(z) - buf_.get());
    data_end_ = true;
  }
  return rlen_ > 0;
}

std::string InputFile::read_field(Step step) {
  // The read-ahead buffer, refilled as the field reader takes bytes.
  class Source final : public ByteSource {
   public:
    Source(InputFile& file, Step step) : file_(file), step_(step) {}
    int peek() override {
      return file_.fill(step_) ? static_cast<unsigned char>(file_.buf_[file_.rpos_]) : -1;
    }
    void take() override { ++file_.rpos_; }

   private:
    InputFile& file_;
    Step step_;
  };
  Source source(*this, step);
  return runtime::read_field(source, step);
}

std::string InputFile::read_line(Step step) {
  if (!fill(step)) throw Failure(Code::input_past_end, step);
  std::string line;
  while (fill(step)) {
    const char* start = buf_.get() + rpos_;
    const std::size_t avail = rlen_ - rpos_;
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', avail));
    if (cr == nullptr) {
      line.append(start, avail);
      rpos_ = rlen_;
      continue;
    }
    line.append(start, static_cast<std::size_t>(cr - start));
    rpos_ += static_cast<std::size_t>(cr - start) + 1;
    // A CR right after an LF of the line belongs to the line.
    if (!line.empty() && line.back() == '\n') {
      line.push_back('\r');
      continue;
    }
    while (fill(step) && buf_[rpos_] == '\n') ++rpos_;
    return line;
  }
  // The data ended without a CR: what was gathered is the last line.
  return line;
}

}  // namespace runtime
