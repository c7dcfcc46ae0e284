// The file layer over POSIX descriptors.
//
// Invariants:
// - A file number names at most one open file; a failed open opens nothing.
// - Output files buffer their writes, but the file always holds
//   exactly a prefix of what was written: a write the system stores short,
//   or refuses, breaks the file, and nothing written after that point ever
//   reaches it. Buffers are flushed when full, on close, sync and length,
//   and before the same file is read through another number.
// - Input data end at the physical end or at the first Ctrl-Z; the
//   read-ahead buffer never holds a byte at or after it.
// - Byte access reads through a block cache, filled only after flushing
//   other numbers' writes to the same file; a flush to the file, or its
//   truncation by an output open, drops the cache. Writes only ever extend
//   a file past what was flushed, so a cached block never goes stale.
// - The fault injector is asked before each real system call, so tests can
//   fail any of them with an errno the machine cannot produce on demand.
#include "runtime/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "runtime/FieldReader.h"
#include "runtime/Numbers.h"
#include "runtime/SharedName.h"
#include "runtime/Text.h"
#include "runtime/Trust.h"
#include "runtime/WholeFile.h"

namespace runtime {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kWriteBuffer = std::size_t{64} * 1024;
constexpr std::size_t kReadAhead = std::size_t{64} * 1024;
constexpr std::size_t kMaxSysWrite = std::size_t{1} << 30;
constexpr int kCtrlZ = 26;

bool writes(Mode m) {
  return m == Mode::output;
}
bool byte_access(Mode m) {
  return m == Mode::bytes_read_only;
}

// Only regular files are read or written.
bool usable(const struct stat& st) {
  return S_ISREG(st.st_mode);
}

[[noreturn]] void fail(Code code, Step step) {
  throw Failure(code, step);
}

// A refused open: its failure code, and the words of the refusal for the
// error handler to show.
[[noreturn]] void fail(const Refusal& refusal, const fs::path& path, Step step) {
  throw Failure(code_for_errno(refusal.err, path), step, refusal.why);
}

}  // namespace

struct Files::OpenFile {
  int fd = -1;  // -1: a read-only byte file that does not exist (reads as empty)
  Mode mode = Mode::input;
  fs::path path;
  bool has_identity = false;
  dev_t dev = 0;
  ino_t ino = 0;
  // What a file made while this one is read may let others read.
  struct stat st {};
  bool acl = false;
  std::int64_t length_at_open = 0;
  std::int64_t position = 0;  // byte access

  std::string pending;         // output: bytes not yet written
  std::optional<Code> broken;  // output: the failure that stopped writing

  std::unique_ptr<char[]> buf;       // input read-ahead, or byte access block cache
  std::size_t rpos = 0;              // input: next byte in buf
  std::size_t rlen = 0;              // valid bytes in buf
  bool data_end = false;             // input: physical end or Ctrl-Z reached
  std::int64_t block_start = 0;      // byte access: file offset of buf[0]
  std::unique_ptr<WholeFile> whole;  // output to a whole file: its new content (owns fd)

  bool same_file(const OpenFile& other) const {
    return has_identity && other.has_identity && dev == other.dev && ino == other.ino;
  }
};

Files::Files(DriveMap drive, Safeguards safeguards)
    : drive_(std::move(drive)), safeguards_(std::move(safeguards)) {
  for (std::string& name : safeguards_.whole_files) name = upper(name);
}

Files::~Files() {
  close_all();
}

int Files::fault(FileOp op, const fs::path& path) const {
  return injector_ ? injector_(op, path) : 0;
}

Files::OpenFile& Files::file(int number, Step step) const {
  if (number < 1 || number > kMaxFileNumber || !files_[number]) fail(Code::bad_file_number, step);
  return *files_[number];
}

bool Files::is_open(int number) const {
  return number >= 1 && number <= kMaxFileNumber && files_[number] != nullptr;
}

void Files::open_bytes_or_empty(int number, std::string_view name, Step step) {
  open_as(number, name, Mode::bytes_read_only, step, true);
}

void Files::open(int number, std::string_view name, Mode mode, Step step) {
  open_as(number, name, mode, step, false);
}

bool Files::is_whole_file(std::string_view name) const {
  const std::string up = upper(name);
  return std::find(safeguards_.whole_files.begin(), safeguards_.whole_files.end(), up) !=
         safeguards_.whole_files.end();
}

fs::path Files::lock_folder() const {
  return drive_.resolve(safeguards_.lock_folder);
}

void Files::hold_drive() {
  if (safeguards_.lock_folder.empty() || lock_.held()) return;
  if (lock_.acquire(lock_folder(), waiter_)) lock_.describe(activity_, answering_);
  for (const std::string& name : safeguards_.whole_files) {
    const fs::path path = drive_.resolve(name);
    if (const Refusal r = WholeFile::recover(path)) {
      lock_.release();
      const fs::path journal = WholeFile::journal_path(path);
      throw Failure(code_for_errno(r.err, journal), Step::drive_recover,
                    r.why.empty() ? journal.string() + " could not be finished" : r.why);
    }
  }
}

Privacy Files::privacy() const {
  Privacy p;
  for (const auto& f : files_) {
    if (f && !writes(f->mode) && f->has_identity) p.limit_to(f->st, f->acl);
  }
  return p;
}

void Files::release_if_idle() noexcept {
  for (const auto& f : files_) {
    if (f) return;
  }
  lock_.release();
}

void Files::set_activity(std::string tool) {
  activity_ = std::move(tool);
  answering_ = false;
  if (lock_.held()) lock_.describe(activity_, answering_);
}

void Files::waiting_for_key(bool waiting) noexcept {
  if (waiting) release_if_idle();
  const bool answering = waiting && lock_.held();
  if (answering == answering_) return;
  answering_ = answering;
  if (lock_.held()) lock_.describe(activity_, answering_);
}

bool Files::exists_if_writable(std::string_view name, Step step) {
  if (name.empty()) fail(Code::bad_file_name, step);
  if (names_other_drive(name)) fail(Code::file_not_found, step);
  hold_drive();
  const fs::path path = drive_.resolve(name);
  // Starting (and dropping) its new content runs every check replacing the
  // file would, without leaving anything behind.
  Refusal r{fault(FileOp::open, path)};
  WholeFile probe;
  if (!r) r = probe.begin(path, privacy());
  probe.abandon();
  if (r) fail(r, path, step);
  return probe.replaces();
}

void Files::open_host_bytes(int number, const fs::path& path, Step step) {
  if (path.empty()) fail(Code::bad_file_name, step);
  if (number < 1 || number > kMaxFileNumber) fail(Code::bad_file_number, step);
  if (files_[number]) fail(Code::file_already_open, step);
  hold_drive();
  open_path(number, path, Mode::bytes_read_only, step, false, false);
}

void Files::open_as(int number, std::string_view name, Mode mode, Step step,
                    bool missing_as_empty) {
  if (name.empty()) fail(Code::bad_file_name, step);
  if (number < 1 || number > kMaxFileNumber) fail(Code::bad_file_number, step);
  if (files_[number]) fail(Code::file_already_open, step);
  if (names_other_drive(name)) fail(Code::file_not_found, step);
  hold_drive();
  open_path(number, drive_.resolve(name), mode, step, missing_as_empty,
            mode == Mode::output && is_whole_file(name));
}

void Files::open_path(int number, const fs::path& path, Mode mode, Step step, bool missing_as_empty,
                      bool whole) {
  std::unique_ptr<OpenFile> f;
  try {
    f = std::make_unique<OpenFile>();
    if (writes(mode))
      f->pending.reserve(kWriteBuffer);
    else
      f->buf = std::make_unique<char[]>(kReadAhead);
    if (whole) f->whole = std::make_unique<WholeFile>();
  } catch (const std::bad_alloc&) {
    fail(Code::out_of_string_space, step);
  }
  f->mode = mode;
  f->path = path;

  // Every open is non-blocking and refuses what is not a regular file
  // before opening it, so a pipe never holds the open; names are trusted no
  // further than their owners (SharedName.h).
  Refusal r{fault(FileOp::open, f->path)};
  if (!r && f->whole) {
    r = f->whole->begin(f->path, privacy());
    f->fd = f->whole->fd();
  } else if (!r && writes(mode)) {
    r = create_fresh(f->path, privacy(), f->fd);
  } else if (!r) {
    r = open_existing(f->path, Right::read, f->fd);
  }
  if (r) {
    const Code code = code_for_errno(r.err, f->path);
    if (!(missing_as_empty && code == Code::file_not_found)) fail(r, f->path, step);
    f->fd = -1;
    f->data_end = true;
    files_[number] = std::move(f);  // reads as an empty file; nothing created
    return;
  }

  struct stat st {};
  int err = ::fstat(f->fd, &st) != 0 ? errno : (!usable(st) ? EISDIR : 0);
  if (err == 0 && ::fcntl(f->fd, F_SETFL, ::fcntl(f->fd, F_GETFL) & ~O_NONBLOCK) != 0) err = errno;
  if (err != 0) {
    if (f->whole)
      f->whole->abandon();
    else
      ::close(f->fd);
    fail(code_for_errno(err, f->path), step);
  }
  // A work file this run made is read back only as the file it made.
  for (const Made& m : made_) {
    if (writes(mode) || m.path != f->path || (m.dev == st.st_dev && m.ino == st.st_ino)) continue;
    ::close(f->fd);
    throw Failure(Code::path_file_access_error, step,
                  f->path.string() + " was put there by " + user_label(st.st_uid) +
                      " during the run: not used");
  }
  f->has_identity = true;
  f->dev = st.st_dev;
  f->ino = st.st_ino;
  f->st = st;
  if (!writes(mode)) f->acl = has_acl(f->fd);
  if (writes(mode) && !f->whole) {
    forget_made(f->path);  // made again: the earlier one is gone
    made_.push_back({f->path, st.st_dev, st.st_ino, ::dup(f->fd)});
  }
  f->length_at_open = st.st_size;
  if (mode == Mode::output) after_flush(*f);  // the truncation outdates cached blocks
  if (mode == Mode::input) {
    // The first block is read at once, so the end test works from the start.
    try {
      fill_input(*f, step);
    } catch (const Failure&) {
      ::close(f->fd);
      throw;
    }
  }
  files_[number] = std::move(f);
}

void Files::flush(OpenFile& f, Step step) {
  if (f.pending.empty()) return;
  const char* p = f.pending.data();
  std::size_t left = f.pending.size();
  while (left > 0) {
    std::size_t chunk = std::min(left, kMaxSysWrite);
    int err = fault(FileOp::write, f.path);
    ssize_t n = -1;
    if (err == 0) {
      do n = ::write(f.fd, p, chunk);
      while (n < 0 && errno == EINTR);
      if (n < 0) err = errno;
    }
    if (err != 0 || static_cast<std::size_t>(n) < chunk) {
      // Whatever the system stored is a prefix; nothing more is ever written.
      if (n > 0) after_flush(f);
      f.pending.clear();
      f.pending.shrink_to_fit();
      f.broken = err != 0 ? code_for_errno(err, f.path) : Code::disk_full;
      write_failed_ = true;
      fail(*f.broken, step);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  f.pending.clear();
  after_flush(f);
}

void Files::after_flush(const OpenFile& writer) {
  for (auto& other : files_) {
    if (other && other.get() != &writer && byte_access(other->mode) && other->same_file(writer))
      other->rlen = 0;
  }
}

void Files::flush_same_file(const OpenFile& f, Step step) {
  for (auto& other : files_) {
    if (other && other.get() != &f && !other->pending.empty() && other->same_file(f))
      flush(*other, step);
  }
}

bool Files::fill_input(OpenFile& f, Step step) {
  if (f.rpos < f.rlen) return true;
  if (f.data_end) return false;
  flush_same_file(f, step);
  int err = fault(FileOp::read, f.path);
  ssize_t n = -1;
  if (err == 0) {
    do n = ::read(f.fd, f.buf.get(), kReadAhead);
    while (n < 0 && errno == EINTR);
    if (n < 0) err = errno;
  }
  if (err != 0) fail(code_for_errno(err, f.path), step);
  f.rpos = 0;
  f.rlen = static_cast<std::size_t>(n);
  if (n == 0) f.data_end = true;
  if (const void* z = std::memchr(f.buf.get(), kCtrlZ, f.rlen)) {
    f.rlen = static_cast<std::size_t>(static_cast<const char*>(z) - f.buf.get());
    f.data_end = true;
  }
  return f.rlen > 0;
}

void Files::close(int number, Step step) {
  if (!is_open(number)) return;
  std::unique_ptr<OpenFile> f = std::move(files_[number]);
  std::optional<Failure> failure;
  if (!f->broken) {
    try {
      flush(*f, step);
    } catch (const Failure& e) {
      failure = e;
    }
  }
  if (f->whole) {
    // New content that did not reach its file whole is never put in place.
    if (f->broken || failure) {
      f->whole->abandon();
      if (!failure) failure.emplace(*f->broken, step);
    } else if (const Refusal r = f->whole->commit(
                   [this](FileOp op, const fs::path& p) { return fault(op, p); })) {
      failure.emplace(code_for_errno(r.err, f->path), step, r.why);
    }
  } else if (f->fd >= 0) {
    int err = fault(FileOp::close, f->path);
    // The descriptor is released even when the close is reported failed.
    if (::close(f->fd) != 0 && err == 0 && errno != EINTR) err = errno;
    if (err != 0 && !failure) failure.emplace(code_for_errno(err, f->path), step);
  }
  if (failure && writes(f->mode)) write_failed_ = true;
  if (failure) throw *failure;
}

void Files::discard(int number) noexcept {
  if (!is_open(number)) return;
  if (files_[number]->whole) {
    files_[number]->whole->abandon();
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
  for (int n = 1; n <= kMaxFileNumber; ++n) discard(n);
  // Work files of a run whose writes failed would only keep the disk full:
  // each goes, if its name still stands for the file made.
  for (const Made& m : made_) {
    struct stat st {};
    if (write_failed_ && ::lstat(m.path.c_str(), &st) == 0 && st.st_dev == m.dev &&
        st.st_ino == m.ino)
      ::unlink(m.path.c_str());
    if (m.held >= 0) ::close(m.held);
  }
  made_.clear();
  write_failed_ = false;
  lock_.release();
}

void Files::forget_made(const fs::path& path) noexcept {
  std::erase_if(made_, [&path](const Made& m) {
    if (m.path != path) return false;
    if (m.held >= 0) ::close(m.held);
    return true;
  });
}

void Files::write(int number, std::string_view text, Step step) {
  OpenFile& f = file(number, step);
  if (!writes(f.mode)) fail(Code::bad_file_mode, step);
  if (f.broken) fail(*f.broken, step);
  f.pending.append(text);
  if (f.pending.size() >= kWriteBuffer) flush(f, step);
}

void Files::write_line_end(int number, Step step) {
  write(number, "\r\n", step);
}

void Files::write_number(int number, long long n, Step step) {
  write(number, number_form(n), step);
}

void Files::sync(int number, Step step) {
  OpenFile& f = file(number, step);
  if (writes(f.mode)) {
    if (f.broken) fail(*f.broken, step);
    flush(f, step);
  }
  if (f.fd < 0) return;
  int err = fault(FileOp::sync, f.path);
  // A device that cannot be synchronised (EINVAL) has nothing to lose.
  if (err == 0 && ::fsync(f.fd) != 0 && errno != EINVAL) err = errno;
  if (err != 0 && writes(f.mode)) write_failed_ = true;
  if (err != 0) fail(code_for_errno(err, f.path), step);
}

std::string Files::read_field(int number, Step step) {
  OpenFile& f = file(number, step);
  if (f.mode != Mode::input) fail(Code::bad_file_mode, step);
  // The read-ahead buffer, refilled as the field reader takes bytes.
  class Input final : public ByteSource {
   public:
    Input(Files& files, OpenFile& f, Step step) : files_(files), f_(f), step_(step) {}
    int peek() override {
      return files_.fill_input(f_, step_) ? static_cast<unsigned char>(f_.buf[f_.rpos]) : -1;
    }
    void take() override { ++f_.rpos; }

   private:
    Files& files_;
    OpenFile& f_;
    Step step_;
  };
  Input input(*this, f, step);
  return runtime::read_field(input, step);
}

std::string Files::read_line(int number, Step step) {
  OpenFile& f = file(number, step);
  if (f.mode != Mode::input) fail(Code::bad_file_mode, step);
  if (!fill_input(f, step)) fail(Code::input_past_end, step);
  std::string line;
  while (fill_input(f, step)) {
    const char* start = f.buf.get() + f.rpos;
    std::size_t avail = f.rlen - f.rpos;
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', avail));
    if (cr == nullptr) {
      line.append(start, avail);
      f.rpos = f.rlen;
      continue;
    }
    line.append(start, static_cast<std::size_t>(cr - start));
    f.rpos += static_cast<std::size_t>(cr - start) + 1;
    // A CR right after an LF of the line belongs to the line.
    if (!line.empty() && line.back() == '\n') {
      line.push_back('\r');
      continue;
    }
    while (fill_input(f, step) && f.buf[f.rpos] == '\n') ++f.rpos;
    return line;
  }
  return line;
}

bool Files::at_end(int number, Step step) {
  OpenFile& f = file(number, step);
  if (f.mode == Mode::input) return !fill_input(f, step);
  if (byte_access(f.mode)) return f.position >= f.length_at_open;
  fail(Code::bad_file_mode, step);
}

std::string Files::read_bytes(int number, std::size_t n, Step step) {
  OpenFile& f = file(number, step);
  if (!byte_access(f.mode)) fail(Code::bad_file_mode, step);
  std::string out;
  if (f.fd < 0) return out;
  while (out.size() < n) {
    std::int64_t in_block = f.position - f.block_start;
    if (in_block < 0 || in_block >= static_cast<std::int64_t>(f.rlen)) {
      flush_same_file(f, step);
      int err = fault(FileOp::read, f.path);
      ssize_t got = -1;
      if (err == 0) {
        do got = ::pread(f.fd, f.buf.get(), kReadAhead, f.position);
        while (got < 0 && errno == EINTR);
        if (got < 0) err = errno;
      }
      if (err != 0) {
        f.rlen = 0;
        fail(code_for_errno(err, f.path), step);
      }
      f.block_start = f.position;
      f.rlen = static_cast<std::size_t>(got);
      if (got == 0) break;
      in_block = 0;
    }
    std::size_t take = std::min(n - out.size(), f.rlen - static_cast<std::size_t>(in_block));
    out.append(f.buf.get() + in_block, take);
    f.position += static_cast<std::int64_t>(take);
  }
  return out;
}

std::int64_t Files::length(int number, Step step) {
  OpenFile& f = file(number, step);
  if (writes(f.mode) && !f.broken) flush(f, step);
  flush_same_file(f, step);
  if (f.fd < 0) return 0;
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) fail(code_for_errno(errno, f.path), step);
  return st.st_size;
}

void Files::remove(std::string_view name, Step step) {
  if (name.empty()) fail(Code::illegal_function_call, step);
  if (names_other_drive(name)) fail(Code::file_not_found, step);
  hold_drive();
  const fs::path path = drive_.resolve(name);
  int err = fault(FileOp::remove, path);
  if (err == 0 && ::unlink(path.c_str()) != 0) err = errno;
  if (err != 0) fail(code_for_errno(err, path), step);
  forget_made(path);
}

}  // namespace runtime
