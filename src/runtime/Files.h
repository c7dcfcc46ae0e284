// The file layer: files opened under small file numbers in one of three
// modes, written as text, read by fields, lines or bytes from the start;
// DOS paths on drive C: mapped onto a directory. Every failure throws runtime::Failure
// with the failure code and the caller's step.
//
// Writes are buffered, but a file always holds a prefix of what was written:
// a failed write reports the failure and nothing after it reaches the file.
// Input data end at the physical end or at the first Ctrl-Z (26). Only
// regular files are read or written: a pipe, device or socket in place of a
// file is refused at its open, without waiting.
//
// Safeguards for a drive shared by several people and scheduled jobs:
// - Whole files (the files people and the fax program read) are replaced
//   all or nothing: output goes to new content that only a successful close
//   puts under the name (see WholeFile); any other end of the file leaves
//   the old one as it was.
// - The drive lock is taken at the first file operation and held until no
//   file is open and the program waits for a key (release_if_idle), so one
//   process at a time works on the drive. Taking it first finishes any
//   replacement a killed run left half done (Step::drive_lock and
//   Step::drive_recover report what stops that).
// - What a colleague put under a name is trusted no further than that
//   colleague's rights (SharedName.h): other files (the work files) are made
//   afresh and read back only as made; nothing made is more readable than
//   the files open for reading when it is made; a refusal's failure carries
//   words naming the file and its owner.
// - After a failed write, close_all removes the work files the run made, so
//   a full disk is not kept full.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/DriveLock.h"
#include "runtime/DriveMap.h"
#include "runtime/Errno.h"
#include "runtime/Failure.h"
#include "runtime/Trust.h"

namespace runtime {

enum class Mode { output, input, bytes_read_only };

// Returns 0 to let the operation run, or an errno value to fail it with.
using FaultInjector = std::function<int(FileOp, const std::filesystem::path&)>;

// What the file layer guards on a drive.
struct Safeguards {
  // DOS name of the folder whose lock a process holds while it works there;
  // empty: no lock.
  std::string lock_folder;
  // DOS names of the files replaced all or nothing.
  std::vector<std::string> whole_files;
};

class Files {
 public:
  static constexpr int kMaxFileNumber = 15;

  explicit Files(DriveMap drive, Safeguards safeguards = {});
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  const DriveMap& drive() const { return drive_; }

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
  // whole file's new content is put under its name.
  void close(int number, Step step);
  // Close every open file, ignoring failures (a failure, restart and program
  // end): other files keep exactly what was written, whole files being
  // replaced keep their old content; after a failed write the work files
  // this run made are removed. Then the drive lock is let go.
  void close_all() noexcept;
  bool is_open(int number) const;

  // Let the drive lock go when no file is open.
  void release_if_idle() noexcept;
  // What this process runs ("harvest", "report command", ...; empty when
  // none), told to colleagues who wait for the drive while it is held.
  void set_activity(std::string tool);
  // The program waits for a key (true) or has one (false): with no file
  // open the drive is let go; with files open it stays held, and the lock
  // says the holder is waiting for an answer at its tool's question.
  void waiting_for_key(bool waiting) noexcept;
  bool holds_drive() const { return lock_.held(); }
  // Told while another process holds the drive (see LockWaiter).
  void set_lock_waiter(LockWaiter waiter) { waiter_ = std::move(waiter); }
  // The host folder of the drive lock.
  std::filesystem::path lock_folder() const;

  void write(int number, std::string_view text, Step step);
  void write_line_end(int number, Step step);
  void write_number(int number, long long n, Step step);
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
  std::int64_t length(int number, Step step);

  // Delete one file. Missing: code 53; empty name: code 5.
  void remove(std::string_view name, Step step);

  void set_fault_injector(FaultInjector injector) { injector_ = std::move(injector); }

  struct OpenFile;  // defined in Files.cpp

 private:
  OpenFile& file(int number, Step step) const;
  // The injected errno for `op` on `path`, 0 when none.
  int fault(FileOp op, const std::filesystem::path& path) const;
  // Hand buffered writes to the system; a short or failed write breaks the
  // file for good.
  void flush(OpenFile& f, Step step);
  // Flush every other open file that is the same file as `f`, so a read sees
  // what was written; drop read caches that a flush made stale.
  void flush_same_file(const OpenFile& f, Step step);
  void after_flush(const OpenFile& writer);
  bool fill_input(OpenFile& f, Step step);

  void open_as(int number, std::string_view name, Mode mode, Step step, bool missing_as_empty);
  // Open the host file `path` (a name checked and resolved, or a path of
  // the host); `whole`: output as a whole file.
  void open_path(int number, const std::filesystem::path& path, Mode mode, Step step,
                 bool missing_as_empty, bool whole);
  // Take the drive lock unless held; finish replacements left half done.
  void hold_drive();
  // What a file made now may let others read: no more than any file open
  // for reading allows.
  Privacy privacy() const;
  bool is_whole_file(std::string_view name) const;
  // Close without putting a whole file's new content in place.
  void discard(int number) noexcept;

  DriveMap drive_;
  Safeguards safeguards_;
  std::unique_ptr<OpenFile> files_[kMaxFileNumber + 1];
  FaultInjector injector_;
  DriveLock lock_;
  LockWaiter waiter_;
  // Files this run made afresh (work files) and has not removed, each held
  // open so its inode is not given to another file meanwhile; and whether a
  // write failed since the last close_all.
  struct Made {
    std::filesystem::path path;
    dev_t dev;
    ino_t ino;
    int held;
  };
  void forget_made(const std::filesystem::path& path) noexcept;
  std::vector<Made> made_;
  bool write_failed_ = false;
  std::string activity_;
  bool answering_ = false;
};

}  // namespace runtime
