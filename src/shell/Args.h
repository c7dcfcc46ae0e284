// The command line: --drive DIR, --help, --version.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace shell {

struct Args {
  std::filesystem::path drive;  // the directory drive C: stands for
  bool help = false;
  bool version = false;
  std::string error;            // set when the command line is not understood
};

Args parse_args(const std::vector<std::string>& argv, const std::filesystem::path& cwd);

// The --help text and the version.
std::string help_text();
std::string version_text();

}  // namespace shell
