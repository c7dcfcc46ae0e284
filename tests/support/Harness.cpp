#include "support/Harness.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "formats/Paths.h"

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

bool ScratchDrive::exists(std::string_view relative) const { return fs::exists(path(relative)); }

std::tm fixed_time() {
  std::tm t{};
  t.tm_year = 1991 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 14;
  t.tm_min = 5;
  t.tm_sec = 9;
  return t;
}

Harness::Harness(bool with_directories)
    : drive(with_directories),
      con(terminal, console::Console::Options{.sound_tones_in_real_time = false}),
      files(console::DriveMap(drive.root()), formats::drive_safeguards()),
      ctx{con, files} {
  ctx.clock = fixed_time;
}

std::string Harness::row(int r) const {
  std::string s = con.screen().row_text(r);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string read_host_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_host_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testkit
