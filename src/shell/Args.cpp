#include "shell/Args.h"

#include <string_view>
#include <system_error>

#include "formats/TransferLog.h"
#include "shell/Version.h"

namespace shell {

namespace {

constexpr const char* kCommands[] = {"dial",          "harvest", "convert-master",
                                     "convert-typed", "report",  "send"};
constexpr std::string_view kFromHylafax = "--from-hylafax";

bool is_command(const std::string& word) {
  for (const char* c : kCommands) {
    if (word == c) return true;
  }
  return false;
}

// An operand typed as an answer must not hold what line input would take as
// a key of its own (Enter, Backspace, Esc, ...).
bool typable(const std::string& operand) {
  for (const char c : operand) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) return false;
  }
  return operand.size() <= 255;
}

// --from-hylafax at argv[i], with its PATH from "=PATH" or the next word
// when that is no option or command; moves `i` past what it takes.
void parse_from_hylafax(Args& args, const std::vector<std::string>& argv, std::size_t& i,
                        const std::filesystem::path& cwd) {
  const std::string& a = argv[i];
  args.from_hylafax = true;
  std::string path;
  if (a.size() > kFromHylafax.size()) {
    path = a.substr(kFromHylafax.size() + 1);
    if (path.empty()) args.error = "option '--from-hylafax=' needs a path";
  } else if (i + 1 < argv.size() && !argv[i + 1].empty() && argv[i + 1][0] != '-' &&
             !is_command(argv[i + 1])) {
    path = argv[++i];
  }
  if (!path.empty()) args.transfer_log = (cwd / path).lexically_normal();
}

bool is_from_hylafax(const std::string& a) {
  return a == kFromHylafax || a.rfind(std::string(kFromHylafax) + "=", 0) == 0;
}

// The words after the command word: its options and operands.
void parse_command(Args& args, const std::vector<std::string>& argv, std::size_t i,
                   const std::filesystem::path& cwd) {
  bool append = false;
  bool options_end = false;  // send: after "--" every word is a document
  for (; i < argv.size() && args.error.empty(); ++i) {
    const std::string& a = argv[i];
    if (options_end) {
      args.operands.push_back(a);
      continue;
    }
    if (a == "--quiet") {
      args.quiet = true;
    } else if (a == "--no-wait") {
      args.no_wait = true;
    } else if (args.command == "harvest" && a == "--append") {
      append = true;
    } else if (args.command == "harvest" && a == "--new") {
      args.start_new = true;
    } else if (args.command == "harvest" && is_from_hylafax(a)) {
      parse_from_hylafax(args, argv, i, cwd);
    } else if (args.command == "send" && a == "--dry-run") {
      args.dry_run = true;
    } else if (args.command == "send" && (a == "--host" || a.rfind("--host=", 0) == 0)) {
      if (a == "--host" && i + 1 >= argv.size()) {
        args.error = "option '--host' needs a host";
        return;
      }
      args.host = a == "--host" ? argv[++i] : a.substr(7);
      if (args.host.empty()) args.error = "option '--host' needs a host";
    } else if (args.command == "send" && a == "--") {
      options_end = true;
    } else if (a.size() > 1 && a[0] == '-' && args.command != "dial") {
      args.error = "unrecognized option '" + a + "' for '" + args.command + "'";
      return;
    } else {
      args.operands.push_back(a);
    }
  }
  if (!args.error.empty()) return;
  if (args.command == "harvest" && append == args.start_new) {
    args.error = "'harvest' needs one of --append and --new";
  } else if (args.command == "dial" && (args.operands.size() < 3 || args.operands.size() > 4)) {
    args.error = "'dial' needs PREFIX FIRST LAST [STEP]";
  } else if (args.command == "send" && args.operands.empty()) {
    args.error = "'send' needs at least one DOCUMENT";
  } else if (args.command != "dial" && args.command != "send" && !args.operands.empty()) {
    args.error = "'" + args.command + "' takes no operand '" + args.operands.front() + "'";
  } else if (args.from_hylafax && args.command != "harvest") {
    args.error = "option '--from-hylafax' is for the menu and 'harvest'";
  }
  for (const std::string& operand : args.operands) {
    if (args.error.empty() && args.command == "dial" && !typable(operand)) {
      args.error = "the answer '" + operand + "' holds a control character";
    }
  }
  if (args.command == "dial" && args.operands.size() == 3) args.operands.push_back("1");
}

}  // namespace

Args parse_args(const std::vector<std::string>& argv, const std::filesystem::path& cwd) {
  Args args;
  args.drive = cwd;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "-h" || a == "--help") {
      args.help = true;
    } else if (a == "-V" || a == "--version") {
      args.version = true;
    } else if (a == "--drive" || a.rfind("--drive=", 0) == 0) {
      std::string dir;
      if (a == "--drive") {
        if (i + 1 >= argv.size()) {
          args.error = "option '--drive' needs a directory";
          return args;
        }
        dir = argv[++i];
      } else {
        dir = a.substr(8);
      }
      std::error_code ec;
      if (dir.empty() || !std::filesystem::is_directory(dir, ec)) {
        args.error = "drive directory '" + dir + "' is not a directory";
        return args;
      }
      args.drive = std::filesystem::absolute(dir, ec);
    } else if (is_from_hylafax(a)) {
      parse_from_hylafax(args, argv, i, cwd);
      if (!args.error.empty()) return args;
    } else if (is_command(a)) {
      args.command = a;
      parse_command(args, argv, i + 1, cwd);
      return args;
    } else {
      args.error = "unrecognized argument '" + a + "'";
      return args;
    }
  }
  return args;
}

tools::harvest::LogSource harvest_source(const Args& args) {
  using tools::harvest::LogSource;
  if (!args.from_hylafax) return {};
  return {LogSource::Kind::transfer_log, args.transfer_log.empty()
                                             ? std::filesystem::path(formats::kTransferLogPath)
                                             : args.transfer_log};
}

std::string usage_text() {
  return "Usage: teldrop [--drive DIR] [--from-hylafax [PATH]]        the menu\n"
         "       teldrop [--drive DIR] dial PREFIX FIRST LAST [STEP]  [OPTIONS]\n"
         "       teldrop [--drive DIR] harvest --append|--new [--from-hylafax [PATH]] [OPTIONS]\n"
         "       teldrop [--drive DIR] convert-master|convert-typed|report [OPTIONS]\n"
         "       teldrop [--drive DIR] send [--host HOST] [--dry-run] DOCUMENT... [OPTIONS]\n";
}

std::string help_text() {
  return usage_text() +
         "Fax broadcast helper for an 80x25 colour terminal: makes dial lists (FAXPHONE.LST)\n"
         "for the fax-sending program, harvests its send log into a sorted master file of\n"
         "numbers reached (MASTER.FIL), and writes a paginated report (REPORT.TXT).\n"
         "\n"
         "Commands run one menu option without the screen, for scripts and scheduled jobs,\n"
         "writing the same files: dial (option 1, STEP 1 unless given), harvest (option 2,\n"
         "--append adds to MASTER.FIL, --new starts it anew), convert-master (3),\n"
         "convert-typed (4), report (5). OPTIONS: --quiet (nothing on stdout on success),\n"
         "--no-wait (end with status 75 when another teldrop holds the drive).\n"
         "\n"
         "With a HylaFAX server: send submits every entry of FAXPHONE.LST as a job with\n"
         "sendfax (to HOST, else sendfax's own choice; --dry-run prints the sendfax command\n"
         "lines instead), and --from-hylafax makes the harvest read the server's transfer\n"
         "log (PATH, default /var/spool/hylafax/log/xferfaxlog) instead of FAXSEND.LOG; a\n"
         "first line naming the log in TELDROP/HYLAFAX.SET makes it the drive's default.\n"
         "\n"
         "Options:\n"
         "  --drive DIR    use DIR as drive C: (default: the current directory)\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and exit\n"
         "\n"
         "Data lives on drive C:, that is DIR:\n"
         "  TELDROP/  FAXPHONE.LST, MASTER.FIL, TYPED.LST, REPORT.TXT and work files\n"
         "  QL2FAX/   FAXSEND.LOG, the fax-sending program's send log (only read)\n"
         "Names are matched without regard to case; new files get upper-case names.\n"
         "\n"
         "Keys: 1-6 choose on the main menu; Y continues at every closing prompt.\n"
         "Exit status: 0 normal end; 1 ended by an error, the terminal cannot be used, or\n"
         "send refused the list or did not submit every entry; 2 bad command line or a\n"
         "refused dial answer; 3 a typed number was refused; 75 the drive was busy\n"
         "(--no-wait); 128+N ended by signal N (Ctrl-C: 130).\n"
         "\n"
         "See teldrop(1) for the screens, keys and file formats.\n";
}

std::string version_text() {
  return std::string("teldrop Ver. 2.02Q (") + kVersion + ")\n";
}

}  // namespace shell
