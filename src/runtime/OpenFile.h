// What every open file of the file layer has, whatever its mode
// (OutputFile, InputFile, ByteFile): its host path, its descriptor and the
// status the file had when opened; its sync, length and close.
//
// A file is opened by the sharing rules of SharedName.h: never waiting (a
// pipe, device or socket in place of a file is refused at once), and used
// only as a regular file. Every failure throws runtime::Failure with the
// failure code and the caller's step; every system call may be failed by
// the fault injector (SystemCalls).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>

#include "runtime/Fd.h"
#include "runtime/SharedName.h"
#include "runtime/Step.h"
#include "runtime/SystemCalls.h"
#include "runtime/Trust.h"

namespace runtime {

class WorkFiles;

// Throw the failure of a refused open of `path`: its failure code, and the
// words of the refusal for the error handler to show.
[[noreturn]] void fail_refused(const Refusal& refusal, const std::filesystem::path& path,
                               Step step);

class OpenFile {
 public:
  OpenFile(std::filesystem::path path, const SystemCalls& calls)
      : path_(std::move(path)), calls_(calls) {}
  virtual ~OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Make what was written durable.
  virtual void sync(Step step);
  // The file's length now (0 for a missing file read as empty).
  virtual std::int64_t length(Step step);
  // Close; the descriptor is released even when the close fails.
  virtual void close(Step step);
  // Limit what a file made now may let others read to what this file
  // allows (files open for reading do).
  virtual void limit(Privacy& /*privacy*/) const {}

 protected:
  // Open the existing file to read, by the sharing rules; a work file this
  // run made only as the file it made (WorkFiles). A refusal is returned,
  // any other failure thrown.
  Refusal open_to_read(const WorkFiles& made, Step step);
  // The file open as `fd` (the descriptor of this file) made ready for use,
  // its status kept (make_ready).
  void make_ready(int fd, Step step);
  void sync_descriptor(int fd, Step step) const;
  std::int64_t length_of(int fd, Step step) const;

  const SystemCalls& calls() const { return calls_; }
  Fd& descriptor() { return fd_; }
  const Fd& descriptor() const { return fd_; }
  // The status of the file when opened.
  const struct stat& status() const { return st_; }
  // The file has an access control list beyond its bits.
  bool has_acl() const { return acl_; }

 private:
  std::filesystem::path path_;
  const SystemCalls& calls_;
  Fd fd_;
  struct stat st_ {};
  bool acl_ = false;
};

}  // namespace runtime
