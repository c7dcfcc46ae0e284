// The numbered-file table over the parts of the file layer.
//
// Invariants:
// - A file number names at most one open file; a failed open opens nothing
//   and leaves the file already under that number as it was.
// - Names are checked before the drive is taken; the drive is taken
//   (Drive::hold) before any file of it is touched.
// - Memory for a file's buffers is taken before the file is opened: no
//   memory, code 14, and nothing opened.
#include "runtime/Files.h"

#include <unistd.h>

#include <new>

#include "runtime/ByteFile.h"
#include "runtime/Errno.h"
#include "runtime/InputFile.h"
#include "runtime/OutputFile.h"
#include "runtime/WholeFile.h"

namespace runtime {

namespace fs = std::filesystem;

namespace {

// Marked noreturn, so callers such as at_end may end on a call to it without a return statement.
[[noreturn]] void fail(Code code, Step step) {
  throw Failure(code, step);
}

// Numbers run 1..15; files_ has kMaxFileNumber + 1 slots, so slot 0 is never used.
bool valid_number(int number) {
  return number >= 1 && number <= Files::kMaxFileNumber;
}

// A new `File` for `path`, its buffers taken.
template <class File, class... Args>
std::unique_ptr<File> allocate(Step step, Args&&... args) {
  // A bad_alloc while constructing the file and its buffers becomes code 14 before any open call,
  // so nothing is opened.
  try {
    return std::make_unique<File>(std::forward<Args>(args)...);
  } catch (const std::bad_alloc&) {
    fail(Code::out_of_string_space, step);
  }
}

}  // namespace

Files::Files(DriveMap drive, Safeguards safeguards)
    : drive_(std::move(drive), std::move(safeguards)) {}

Files::~Files() {
  close_all();
}

OpenFile& Files::file(int number, Step step) const {
  // The range is checked before files_ is indexed, so numbers such as 0, 16 or -1 give code 52
  // rather than an out-of-bounds access.
  if (!valid_number(number) || !files_[number]) fail(Code::bad_file_number, step);
  return *files_[number];
}

template <class File>
File& Files::file_as(int number, Step step) const {
  // The dynamic type records the mode: a number open for input, asked for output, gives code 54.
  auto* f = dynamic_cast<File*>(&file(number, step));
  if (f == nullptr) fail(Code::bad_file_mode, step);
  return *f;
}

template <class Op>
auto Files::writing(Op op) -> decltype(op()) {
  // Only a Failure marks the run's work files as after a failed write; it is then rethrown
  // unchanged, and any other exception passes through unmarked.
  try {
    return op();
  } catch (const Failure&) {
    drive_.work_files().write_failed();
    throw;
  }
}

// Order of checks: empty name 64, bad number 52, number in use 55, other drive 53; only then is
// the drive held, so a rejected call never takes the lock.
void Files::start_open(int number, std::string_view name, Step step) {
  if (name.empty()) fail(Code::bad_file_name, step);
  if (!valid_number(number)) fail(Code::bad_file_number, step);
  if (files_[number]) fail(Code::file_already_open, step);
  if (names_other_drive(name)) fail(Code::file_not_found, step);
  drive_.hold();
}

void Files::open(int number, std::string_view name, Mode mode, Step step) {
  start_open(number, name, step);
  // Only output to a name the drive counts as a whole file is opened as one.
  open_path(number, drive_.resolve(name), mode, step, false,
            mode == Mode::output && drive_.is_whole_file(name));
}

void Files::open_bytes_or_empty(int number, std::string_view name, Step step) {
  start_open(number, name, step);
  open_path(number, drive_.resolve(name), Mode::bytes_read_only, step, true, false);
}

// The host path is used as given: no drive letter check and no resolve, but the drive is still
// held before the file is touched.
void Files::open_host_bytes(int number, const fs::path& path, Step step) {
  if (path.empty()) fail(Code::bad_file_name, step);
  if (!valid_number(number)) fail(Code::bad_file_number, step);
  if (files_[number]) fail(Code::file_already_open, step);
  drive_.hold();
  open_path(number, path, Mode::bytes_read_only, step, false, false);
}

void Files::open_path(int number, const fs::path& path, Mode mode, Step step, bool missing_as_empty,
                      bool whole) {
  switch (mode) {
    case Mode::output: {
      // The slot is filled only after open() returns, so a throw leaves the number free and any
      // file already under it untouched. Whole files are not recorded as made, since they replace
      // their old content all or nothing.
      auto f = allocate<OutputFile>(step, path, whole, calls_);
      f->open(privacy(), step);
      if (!whole) drive_.work_files().made(path, f->fd(), f->status());
      files_[number] = std::move(f);
      return;
    }
    case Mode::input: {
      auto f = allocate<InputFile>(step, path, calls_);
      f->open(drive_.work_files(), step);
      files_[number] = std::move(f);
      return;
    }
    case Mode::bytes_read_only: {
      auto f = allocate<ByteFile>(step, path, calls_);
      f->open(drive_.work_files(), missing_as_empty, step);
      files_[number] = std::move(f);
      return;
    }
  }
}

bool Files::exists_if_writable(std::string_view name, Step step) {
  if (name.empty()) fail(Code::bad_file_name, step);
  if (names_other_drive(name)) fail(Code::file_not_found, step);
  drive_.hold();
  const fs::path path = drive_.resolve(name);
  // Starting (and dropping) its new content runs every check replacing the
  // file would, without leaving anything behind.
  WholeFile probe;
  const Refusal r =
      calls_.attempt(FileOp::open, path, [&] { return probe.begin(path, privacy()); });
  // Abandoned before the refusal is checked, so the probe leaves nothing behind either way.
  probe.abandon();
  if (r) fail_refused(r, path, step);
  return probe.replaces();
}

Privacy Files::privacy() const {
  Privacy p;
  // Each open file narrows p through limit(); with no file open, p is a default-constructed
  // Privacy.
  for (const auto& f : files_) {
    if (f) f->limit(p);
  }
  return p;
}

void Files::release_if_idle() noexcept {
  for (const auto& f : files_) {
    // Any occupied slot keeps the drive held.
    if (f) return;
  }
  drive_.release();
}

void Files::waiting_for_key(bool waiting) noexcept {
  if (waiting) release_if_idle();
  drive_.set_answering(waiting);
}

void Files::close(int number, Step step) {
  if (!valid_number(number) || !files_[number]) return;
  // Moved out first, so the number is free even when the close throws.
  const std::unique_ptr<OpenFile> f = std::move(files_[number]);
  // Only closing an output file counts as a write; a failed close of an input or byte file does
  // not mark the run.
  if (dynamic_cast<OutputFile*>(f.get()) != nullptr)
    writing([&] { f->close(step); });
  else
    f->close(step);
}

void Files::discard(int number) noexcept {
  // A whole output file is abandoned, so its old content stays. Other files go through close(),
  // and every failure is swallowed under the console_call step.
  if (auto* out = dynamic_cast<OutputFile*>(files_[number].get()); out && out->whole()) {
    out->abandon();
    files_[number].reset();
    return;
  }
  try {
    close(number, Step::console_call);
  } catch (...) {
    // Nothing is left to report to; the file holds what reached it.
  }
}

void Files::close_all() noexcept {
  // Every number 1..15 is discarded before end_run(), so the drive is let go only after each file
  // is closed.
  for (int n = 1; n <= kMaxFileNumber; ++n) discard(n);
  drive_.end_run();
}

void Files::write(int number, std::string_view text, Step step) {
  OutputFile& f = file_as<OutputFile>(number, step);
  writing([&] { f.write(text, step); });
}

void Files::write_line_end(int number, Step step) {
  // Line ends written are always CR LF.
  write(number, "\r\n", step);
}

void Files::sync(int number, Step step) {
  OpenFile& f = file(number, step);
  if (dynamic_cast<OutputFile*>(&f) != nullptr)
    writing([&] { f.sync(step); });
  else
    f.sync(step);
}

std::string Files::read_field(int number, Step step) {
  return file_as<InputFile>(number, step).read_field(step);
}

std::string Files::read_line(int number, Step step) {
  return file_as<InputFile>(number, step).read_line(step);
}

bool Files::at_end(int number, Step step) {
  OpenFile& f = file(number, step);
  if (auto* in = dynamic_cast<InputFile*>(&f)) return in->at_end(step);
  if (auto* bytes = dynamic_cast<ByteFile*>(&f)) return bytes->at_end();
  // Only input and byte files have an end to test; output gives code 54.
  fail(Code::bad_file_mode, step);
}

std::string Files::read_bytes(int number, std::size_t n, Step step) {
  return file_as<ByteFile>(number, step).read(n, step);
}

std::int64_t Files::length(int number, Step step) {
  OpenFile& f = file(number, step);
  // For output files, a failure here counts as a failed write of the run, as it does for write and
  // sync.
  if (dynamic_cast<OutputFile*>(&f) != nullptr) return writing([&] { return f.length(step); });
  return f.length(step);
}

void Files::remove(std::string_view name, Step step) {
  // An empty name gives code 5 here, where an open gives 64.
  if (name.empty()) fail(Code::illegal_function_call, step);
  if (names_other_drive(name)) fail(Code::file_not_found, step);
  drive_.hold();
  const fs::path path = drive_.resolve(name);
  // A failing unlink maps errno with the path: a missing file in an existing folder gives 53.
  if (calls_.call(FileOp::remove, path, [&] { return ::unlink(path.c_str()); }) != 0)
    fail(code_for_errno(errno, path), step);
  // Dropped from the files this run made, so the work-file list no longer names a file that is
  // gone.
  drive_.work_files().forget(path);
}

}  // namespace runtime
