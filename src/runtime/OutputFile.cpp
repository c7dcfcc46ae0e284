/*
 * Gathers written text in pending_ and hands it to the descriptor in chunks. The first short or
 * failed write sets broken_, and every later write, sync and close turns it into the same failure.
 * A whole file's descriptor belongs to WholeFile, whose new content is committed or abandoned at
 * close; otherwise the descriptor create_fresh made is closed directly.
 */
#include "runtime/OutputFile.h"

#include <unistd.h>

#include <algorithm>

#include "runtime/Errno.h"

namespace runtime {

namespace {

constexpr std::size_t kWriteBuffer = std::size_t{64} * 1024;
// Caps each write call, so 3 GiB pending goes out in three calls of 1 GiB.
constexpr std::size_t kMaxSysWrite = std::size_t{1} << 30;

}  // namespace

OutputFile::OutputFile(std::filesystem::path path, bool whole, const SystemCalls& calls)
    : OpenFile(std::move(path), calls) {
  pending_.reserve(kWriteBuffer);
  if (whole) whole_ = std::make_unique<WholeFile>();
}

void OutputFile::open(const Privacy& privacy, Step step) {
  if (const Refusal r = calls().attempt(FileOp::open, path(), [&] {
        return whole_ ? whole_->begin(path(), privacy)
                      : create_fresh(path(), privacy, descriptor());
      }))
    fail_refused(r, path(), step);
  make_ready(fd(), step);
}

void OutputFile::write(std::string_view text, Step step) {
  if (broken_) throw Failure(*broken_, step);
  pending_.append(text);
  if (pending_.size() >= kWriteBuffer) flush(step);
}

void OutputFile::flush(Step step) {
  const char* p = pending_.data();
  std::size_t left = pending_.size();
  while (left > 0) {
    const std::size_t chunk = std::min(left, kMaxSysWrite);
    const ssize_t n = calls().call(FileOp::write, path(), [&] { return ::write(fd(), p, chunk); });
    // A short write has no errno of its own, so err stays 0 and it is recorded as disk_full.
    if (n < 0 || static_cast<std::size_t>(n) < chunk) {
      const int err = n < 0 ? errno : 0;
      // Whatever the system stored is a prefix; nothing more is ever written.
      pending_.clear();
      // The buffer's memory is released too, since a broken file takes no more bytes.
      pending_.shrink_to_fit();
      broken_ = err != 0 ? code_for_errno(err, path()) : Code::disk_full;
      throw Failure(*broken_, step);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  pending_.clear();
}

void OutputFile::sync(Step step) {
  if (broken_) throw Failure(*broken_, step);
  flush(step);
  sync_descriptor(fd(), step);
}

std::int64_t OutputFile::length(Step step) {
  if (!broken_) flush(step);
  return length_of(fd(), step);
}

// A flush failure is kept and reported first; the descriptor is still closed or the whole file
// committed or abandoned after it.
void OutputFile::close(Step step) {
  std::optional<Failure> failure;
  if (!broken_) {
    try {
      flush(step);
    } catch (const Failure& e) {
      failure = e;
    }
  }
  if (whole_) {
    // A broken whole file is abandoned rather than committed, so its old content stays under its
    // name and the broken code is reported unless a flush failure came first.
    if (broken_) {
      whole_->abandon();
      if (!failure) failure.emplace(*broken_, step);
    } else if (const Refusal r = whole_->commit(calls())) {
      failure.emplace(code_for_errno(r.err, path()), step, r.why);
    }
  } else if (const int err = calls().close(descriptor(), path()); err != 0 && !failure) {
    failure.emplace(code_for_errno(err, path()), step);
  }
  if (failure) throw *failure;
}

void OutputFile::abandon() noexcept {
  if (whole_) whole_->abandon();
}

}  // namespace runtime
