// The file layer as the tools use it: files opened under small file numbers
// (1..15) in one of three modes, each call naming its step; DOS paths on
// drive C: mapped onto a folder. Every failure throws runtime::Failure with
// the failure code and the caller's step.
//
// The parts, each in its own file:
// - OutputFile: text written through a buffer, the file always a prefix of
//   what was written; whole files replaced all or nothing (WholeFile).
// - InputFile: fields and lines read from the start; the data end at the
//   physical end or at the first Ctrl-Z.
// - ByteFile: the next n bytes, for reading only.
// - Drive: the folder, its lock (one process at a time works there) and
//   the recovery of replacements a killed run left half done; WorkFiles:
//   the files a run made, removed after a failed write.
// - SystemCalls: every system call, with its retry and the fault injector.
//
// What a colleague put under a name is trusted no further than that
// colleague's rights (SharedName.h); nothing made is more readable than the
// files open for reading when it is made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Drive.h"
#include "runtime/Failure.h"
#include "runtime/OpenFile.h"
#include "runtime/SystemCalls.h"

namespace runtime {

enum class Mode { output, input, bytes_read_only };

class Files {
 public:
  static constexpr int kMaxFileNumber = 15;

  explicit Files(DriveMap drive, Safeguards safeguards = {});
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  const Drive& drive() const { return drive_; }

  // Open `name` under `number` in `mode`.
  void open(int number, std::string_view name, Mode mode, Step step);
  // Byte access for reading only; a missing file reads as empty and is not
  // created (a missing directory still fails).
  void open_bytes_or_empty(int number, std::string_view name, Step step);
  // Byte access for reading only to a file of the host outside the drive
  // (the fax server's transfer log), by its path: never created, a missing
  // file fails (code 53).
  void open_host_bytes(int number, const std::filesystem::path& path, Step step);
  // Fail now, as opening `name` to add to it would, when it could not be
  // written; changes nothing (a missing file is not created). True when the
  // file exists.
  bool exists_if_writable(std::string_view name, Step step);
  // Close; a number that is not open is ignored. Flushes buffered writes; a
  // whole file's new content is put under its name. The number is free
  // afterwards, even when the close fails.
  void close(int number, Step step);
  // Close every open file, ignoring failures (a failure, restart and program
  // end): other files keep exactly what was written, whole files being
  // replaced keep their old content; after a failed write the work files
  // this run made are removed. Then the drive lock is let go.
  void close_all() noexcept;

  // Let the drive lock go when no file is open.
  void release_if_idle() noexcept;
  // What this process runs ("harvest", "report command", ...; empty when
  // none), told to colleagues who wait for the drive while it is held.
  void set_activity(std::string tool) { drive_.set_activity(std::move(tool)); }
  // The program waits for a key (true) or has one (false): with no file
  // open the drive is let go; with files open it stays held, and the lock
  // says the holder is waiting for an answer at its tool's question.
  void waiting_for_key(bool waiting) noexcept;
  // Told while another process holds the drive (see LockWaiter).
  void set_lock_waiter(LockWaiter waiter) { drive_.set_lock_waiter(std::move(waiter)); }

  void write(int number, std::string_view text, Step step);
  void write_line_end(int number, Step step);
  // Flush buffered writes and fsync the file.
  void sync(int number, Step step);

  // One field by the rules of the field reader (FieldReader.h). No data
  // left, or data ending inside a field: code 62.
  std::string read_field(int number, Step step);
  // One whole line up to CR (the CR and the LFs after it consumed).
  std::string read_line(int number, Step step);
  // Input: no data left or next byte Ctrl-Z. Bytes: all the bytes the file
  // had when opened have been read.
  bool at_end(int number, Step step);
  // Byte access: the next n bytes, fewer at the end.
  std::string read_bytes(int number, std::size_t n, Step step);
  // The length of the file now, buffered writes counted.
  std::int64_t length(int number, Step step);

  // Delete one file. Missing: code 53; empty name: code 5.
  void remove(std::string_view name, Step step);

  // Tests: fail the file layer's system calls at will (SystemCalls).
  void set_fault_injector(FaultInjector injector) {
    calls_.set_fault_injector(std::move(injector));
  }

 private:
  // The file open under `number` (code 52 when none), in the mode of
  // `File` (code 54 when another).
  OpenFile& file(int number, Step step) const;
  template <class File>
  File& file_as(int number, Step step) const;
  // Check `name` and `number` for an open; take the drive.
  void start_open(int number, std::string_view name, Step step);
  // Open the host file `path` under `number`; `whole`: output as a whole
  // file.
  void open_path(int number, const std::filesystem::path& path, Mode mode, Step step,
                 bool missing_as_empty, bool whole);
  // What a file made now may let others read: no more than any file open
  // for reading allows.
  Privacy privacy() const;
  // Close, ignoring failures, without putting a whole file's new content in
  // place.
  void discard(int number) noexcept;
  // `op` on an output file; a failure counts as a failed write of the run.
  template <class Op>
  auto writing(Op op) -> decltype(op());

  Drive drive_;
  SystemCalls calls_;
  std::unique_ptr<OpenFile> files_[kMaxFileNumber + 1];
};

}  // namespace runtime
