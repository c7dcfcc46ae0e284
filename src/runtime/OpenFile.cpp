/*
 * Carries out what every open file shares. Each system step goes through the SystemCalls object or
 * fstat, and a nonzero errno becomes a Failure with its failure code and the caller's step.
 * open_to_read fills st_ through make_ready before WorkFiles checks the file, then records the ACL
 * flag. Sync and length do nothing on a negative descriptor, and length then gives 0.
 */
#include "runtime/OpenFile.h"

#include "runtime/Errno.h"
#include "runtime/Failure.h"
#include "runtime/WorkFiles.h"

namespace runtime {

namespace fs = std::filesystem;

void fail_refused(const Refusal& refusal, const fs::path& path, Step step) {
  throw Failure(code_for_errno(refusal.err, path), step, refusal.why);
}

void OpenFile::sync(Step step) {
  sync_descriptor(fd_.get(), step);
}

std::int64_t OpenFile::length(Step step) {
  return length_of(fd_.get(), step);
}

void OpenFile::close(Step step) {
  if (!fd_.is_open()) return;
  if (const int err = calls_.close(fd_, path_); err != 0)
    throw Failure(code_for_errno(err, path_), step);
}

Refusal OpenFile::open_to_read(const WorkFiles& made, Step step) {
  // A refused open is returned, not thrown, so each caller decides whether to fail with its words
  // through fail_refused; only the steps after a successful open throw.
  if (Refusal r = calls_.attempt(FileOp::open, path_,
                                 [&] { return open_existing(path_, Right::read, fd_); }))
    return r;
  make_ready(fd_.get(), step);
  made.check_read_back(path_, st_, step);
  acl_ = runtime::has_acl(fd_.get());
  return {};
}

void OpenFile::make_ready(int fd, Step step) {
  if (const int err = runtime::make_ready(fd, st_); err != 0)
    throw Failure(code_for_errno(err, path_), step);
}

void OpenFile::sync_descriptor(int fd, Step step) const {
  if (fd < 0) return;
  if (const int err = calls_.sync(fd, path_); err != 0)
    throw Failure(code_for_errno(err, path_), step);
}

std::int64_t OpenFile::length_of(int fd, Step step) const {
  if (fd < 0) return 0;
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw Failure(code_for_errno(errno, path_), step);
  return st.st_size;
}

}  // namespace runtime
