/*
 * Test scaffolding for the file layer. ScratchDrive makes a mkdtemp directory that stands for the
 * drive, optionally with TELDROP and QL2FAX folders, and reads and writes whole files under it
 * through the host-file helpers. DriveFiles builds runtime::Files over a DriveMap of that
 * directory, using the program's safeguards. is_open and drive_locked probe state without holding
 * anything afterwards.
 */
#include "support/ScratchDrive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "formats/Paths.h"
#include "runtime/DriveLock.h"

namespace testkit {

namespace fs = std::filesystem;

ScratchDrive::ScratchDrive(bool with_directories) {
  std::string templ = (fs::temp_directory_path() / "teldrop-drive-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  root_ = templ;
  if (with_directories) {
    fs::create_directory(root_ / "TELDROP");
    fs::create_directory(root_ / "QL2FAX");
  }
}

ScratchDrive::~ScratchDrive() {
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void ScratchDrive::write(std::string_view relative, std::string_view bytes) const {
  write_host_file(path(relative), bytes);
}

std::string ScratchDrive::read(std::string_view relative) const {
  return read_host_file(path(relative));
}

bool ScratchDrive::exists(std::string_view relative) const {
  return fs::exists(path(relative));
}

// drive is declared before files, so it is built first and its root exists when the DriveMap is
// made from it.
DriveFiles::DriveFiles(bool with_directories)
    : drive(with_directories),
      files(runtime::DriveMap(drive.root()), formats::drive_safeguards()) {}

bool is_open(runtime::Files& files, int number) {
  try {
    // The end test serves only as a probe. Any other Failure, such as 54 for an output file, still
    // means the number is open; exceptions of other types propagate.
    files.at_end(number, runtime::Step::console_call);
  } catch (const runtime::Failure& f) {
    return f.code() != runtime::Code::bad_file_number;
  }
  return true;
}

bool drive_locked(const fs::path& folder) {
  const int fd = ::open((folder / runtime::DriveLock::kFileName).c_str(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // A missing lock file counts as unlocked.
  if (fd < 0) return false;
  // Locked only when flock is refused with EWOULDBLOCK. If flock succeeds, the lock is held just
  // until the close below; other errors count as unlocked.
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

std::string read_host_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Throws when the file cannot be opened, including when it does not exist.
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_host_file(const fs::path& path, std::string_view bytes) {
  // trunc replaces any earlier content entirely.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testkit
