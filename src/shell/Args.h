// The command line: --drive DIR, --from-hylafax [PATH], --help, --version,
// and a command word that runs one tool without the screen (see
// Commands.h). The common options (--drive, --quiet, --wait, --no-wait,
// --help, --version) may stand before or after the command word; the
// command's own options and operands follow it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/harvest/Harvester.h"

namespace shell {

// The commands, each running one tool without the screen.
enum class Command { none, dial, harvest, convert_master, convert_typed, report, send };

// The word that names `command` on the command line ("convert-master");
// empty for none.
std::string_view command_word(Command command);

struct Args {
  std::filesystem::path drive;  // the directory drive C: stands for
  bool help = false;
  bool version = false;
  std::string error;  // set when the command line is not understood

  // --from-hylafax [PATH]: the harvest (the command, or option 2 of the
  // menu) reads the fax server's transfer log at PATH (empty: its usual
  // place) instead of the drive's choice.
  bool from_hylafax = false;
  std::filesystem::path transfer_log;

  // The command; none for the menu.
  Command command = Command::none;
  std::vector<std::string> operands;  // dial: PREFIX FIRST LAST [STEP]; send: DOCUMENT...
  bool start_new = false;             // harvest --new (otherwise --append)
  bool quiet = false;                 // nothing on stdout on success
  // How long a command waits for a busy drive before it gives up, in
  // seconds (--no-wait: 0); none: as long as it takes.
  std::optional<long> wait_seconds;
  std::string host;      // send --host HOST
  bool dry_run = false;  // send --dry-run
};

Args parse_args(const std::vector<std::string>& argv, const std::filesystem::path& cwd);

// Where the harvest reads its send records, as the command line says.
tools::harvest::LogSource harvest_source(const Args& args);

// The usage lines, the --help text and the version.
std::string usage_text();
std::string help_text();
std::string version_text();

}  // namespace shell
