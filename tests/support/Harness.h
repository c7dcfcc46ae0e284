// Test and benchmark harness: a scratch drive C: in a temporary directory
// and a headless console, so a tool or the whole program runs on scripted
// keys and its screen and files can be read back.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "console/Console.h"
#include "console/Files.h"
#include "console/HeadlessTerminal.h"
#include "tools/Context.h"

namespace testkit {

// A temporary directory standing for drive C:, removed on destruction.
// Holds TELDROP/ and QL2FAX/ unless asked not to.
class ScratchDrive {
 public:
  explicit ScratchDrive(bool with_directories = true);
  ~ScratchDrive();
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path path(std::string_view relative) const { return root_ / relative; }
  // Write or read a whole file, relative to the root ("TELDROP/MASTER.FIL").
  void write(std::string_view relative, std::string_view bytes) const;
  std::string read(std::string_view relative) const;
  bool exists(std::string_view relative) const;

 private:
  std::filesystem::path root_;
};

// The clock the harness gives tools: 03-07-1991 14:05:09.
std::tm fixed_time();

// A scratch drive, a headless terminal and a console on it, the file layer
// and a tool context.
struct Harness {
  explicit Harness(bool with_directories = true);

  ScratchDrive drive;
  console::HeadlessTerminal terminal;
  console::Console con;
  console::Files files;
  tools::Context ctx;

  const console::Screen& screen() const { return con.screen(); }
  // Row text with trailing blanks removed.
  std::string row(int r) const;
};

// Read a whole host file; throws when it cannot.
std::string read_host_file(const std::filesystem::path& path);
void write_host_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace testkit
