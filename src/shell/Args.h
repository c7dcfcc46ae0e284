// The command line: --drive DIR, --help, --version, and a command word that
// runs one tool without the screen (see Commands.h). The common options
// (--drive, --quiet, --wait, --no-wait, --help, --version) may stand before
// or after the command word; the command's own options and operands follow
// it.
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
  std::string error;  // set when the command line is not understood

  // A command: dial, harvest, convert-master, convert-typed or report; empty
  // for the menu.
  std::string command;
  std::vector<std::string> operands;  // dial: PREFIX FIRST LAST [STEP]
  bool start_new = false;             // harvest --new (otherwise --append)
  bool quiet = false;                 // nothing on stdout on success
  // How long a command waits for a busy drive before it gives up, in
  // seconds (--no-wait: 0); none: as long as it takes.
  std::optional<long> wait_seconds;
};

Args parse_args(const std::vector<std::string>& argv, const std::filesystem::path& cwd);

// The usage lines, the --help text and the version.
std::string usage_text();
std::string help_text();
std::string version_text();

}  // namespace shell
