/*
 * Turns the argument vector into an Args record in one left-to-right pass: each word is tried as a
 * common option, then as an option of the command seen so far, else taken as the command word or
 * as an operand. An option's value comes after '=' or from the next word, which is consumed by
 * advancing the parser's shared index. The first error is kept as text in Args::error and stops
 * the pass; afterwards check_command checks operand counts, option pairings and dial's numbers.
 */
#include "shell/Args.h"

#include <string_view>
#include <system_error>

#include "formats/TransferLog.h"
#include "runtime/Text.h"
#include "shell/Version.h"

namespace shell {

namespace {

struct CommandWord {
  Command command;
  std::string_view word;
};

// One table serves both ways: command_named maps a word to its command and command_word maps a
// command back to its word.
constexpr CommandWord kCommandWords[] = {
    {Command::dial, "dial"},
    {Command::harvest, "harvest"},
    {Command::convert_master, "convert-master"},
    {Command::convert_typed, "convert-typed"},
    {Command::report, "report"},
    {Command::send, "send"},
};
// Matched either exactly or as a prefix followed by '=', so "--from-hylafax=PATH" is also
// recognized.
constexpr std::string_view kFromHylafax = "--from-hylafax";

// The operands of dial, by position.
constexpr const char* kDialOperands[] = {"PREFIX", "FIRST", "LAST", "STEP"};

// The command `word` names; none when it names no command.
Command command_named(std::string_view word) {
  for (const CommandWord& c : kCommandWords) {
    if (word == c.word) return c.command;
  }
  return Command::none;
}

bool is_command(const std::string& word) {
  return command_named(word) != Command::none;
}

// An operand typed as an answer must not hold what line input would take as
// a key of its own (Enter, Backspace, Esc, ...).
bool typable(const std::string& operand) {
  for (const char c : operand) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes below 0x20 and DEL are refused; bytes from 0x80 up pass, so UTF-8 text is typable.
    if (b < 0x20 || b == 0x7f) return false;
  }
  // Even without control characters, an operand longer than 255 bytes is refused.
  return operand.size() <= 255;
}

bool whole_number(std::string_view word) {
  return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// `word` in a message: quoted, control characters visible.
std::string in_quotes(std::string_view word) {
  return "'" + runtime::visible(word) + "'";
}

// The longest wait a command takes: a year of seconds fits any schedule.
constexpr long kMaxWaitSeconds = 366L * 24 * 60 * 60;

// The command line, word by word. Options with a value take it from the
// next word or after '='.
class Parser {
 public:
  Parser(const std::vector<std::string>& argv, const std::filesystem::path& cwd, Args& args)
      : argv_(argv), cwd_(cwd), args_(args) {}

  void run() {
    bool append = false;
    bool options_end = false;    // after "--" every word is an operand
    std::string command_option;  // the first option that needs a command
    // The loop stops at the first error; i_ is a member because option_value and from_hylafax may
    // consume the following word.
    for (i_ = 0; i_ < argv_.size() && args_.error.empty(); ++i_) {
      const std::string& a = argv_[i_];
      std::string value;
      // An empty word or a lone "-" is not an option, so it goes to word() as a command or
      // operand.
      if (options_end || a.size() < 2 || a[0] != '-') {
        word(a);
        continue;
      }
      if (a == "--") {
        options_end = true;
      } else if (a == "-h" || a == "--help") {
        args_.help = true;
      } else if (a == "-V" || a == "--version") {
        args_.version = true;
      } else if (option_value(a, "--drive", value)) {
        drive(value);
      } else if (a == "--quiet") {
        args_.quiet = true;
        // The first option that only a command uses is kept so that, when no command word follows,
        // the error can name it.
        if (command_option.empty()) command_option = a;
      } else if (a == "--no-wait") {
        args_.wait_seconds = 0;
        if (command_option.empty()) command_option = a;
      } else if (option_value(a, "--wait", value)) {
        wait(value);
        if (command_option.empty()) command_option = "--wait";
      } else if ((args_.command == Command::none || args_.command == Command::harvest) &&
                 is_from_hylafax(a)) {
        from_hylafax(a);
      } else if (args_.command == Command::send && a == "--dry-run") {
        args_.dry_run = true;
      } else if (args_.command == Command::send && option_value(a, "--host", value)) {
        args_.host = value;
        // The error guard keeps option_value's "needs a value" message when "--host" was the last
        // word; "--host=" gives an empty value and this message.
        if (value.empty() && args_.error.empty()) args_.error = "option '--host' needs a host";
      } else if (args_.command == Command::harvest && a == "--append") {
        append = true;
      } else if (args_.command == Command::harvest && a == "--new") {
        args_.start_new = true;
      } else if (args_.command == Command::dial) {
        // After dial, an unknown dash word such as "-5" becomes an operand; the common options
        // were already matched above, so "--quiet" is still an option here.
        word(a);  // a dial answer may start with a dash
      } else if (args_.command != Command::none) {
        args_.error = "unrecognized option " + in_quotes(a) + " for '" +
                      std::string(command_word(args_.command)) + "'";
      } else {
        args_.error = "unrecognized argument " + in_quotes(a);
      }
    }
    // Help and version win over a missing command or bad operands; main presumably shows their
    // text instead.
    if (!args_.error.empty() || args_.help || args_.version) return;
    if (args_.command == Command::none) {
      // With no command, "teldrop --quiet" is refused while "teldrop --drive DIR" alone runs the
      // menu.
      if (!command_option.empty()) args_.error = "option '" + command_option + "' needs a command";
      return;
    }
    check_command(append);
  }

 private:
  // True when `a` is option `name`; `value` then holds its value (an error
  // is set when it has none).
  bool option_value(const std::string& a, std::string_view name, std::string& value) {
    // The "--name=value" form; a longer word without '=', such as "--drivex", falls through and
    // then fails the exact comparison.
    if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
      value = a.substr(name.size() + 1);
      return true;
    }
    if (a != name) return false;
    // Returning true with the error set makes the caller take this option's branch, and the loop
    // then ends on the error.
    if (i_ + 1 >= argv_.size()) {
      args_.error = "option '" + std::string(name) + "' needs a value";
      value.clear();
      return true;
    }
    value = argv_[++i_];
    return true;
  }

  static bool is_from_hylafax(const std::string& a) {
    return a == kFromHylafax || a.rfind(std::string(kFromHylafax) + "=", 0) == 0;
  }

  // --from-hylafax with its PATH from "=PATH" or the next word when that is
  // no option or command.
  void from_hylafax(const std::string& a) {
    args_.from_hylafax = true;
    std::string path;
    // Only an exact word or one with "=" reaches here, so a longer word holds "=" and the path
    // follows it; "--from-hylafax=" leaves the path empty and sets an error.
    if (a.size() > kFromHylafax.size()) {
      path = a.substr(kFromHylafax.size() + 1);
      if (path.empty()) args_.error = "option '--from-hylafax=' needs a path";
    } else if (i_ + 1 < argv_.size() && !argv_[i_ + 1].empty() && argv_[i_ + 1][0] != '-' &&
               !is_command(argv_[i_ + 1])) {
      path = argv_[++i_];
    }
    // A relative PATH is taken from cwd, and an absolute one replaces cwd. An empty path leaves
    // transfer_log empty, and harvest_source then uses the usual transfer log.
    if (!path.empty()) args_.transfer_log = (cwd_ / path).lexically_normal();
  }

  void drive(const std::string& dir) {
    // Only the first error is kept; a repeated --drive with a valid directory replaces the earlier
    // one.
    if (!args_.error.empty()) return;
    std::error_code ec;
    if (dir.empty()) {
      args_.error = "option '--drive' needs a directory";
    } else if (!std::filesystem::exists(dir, ec)) {
      args_.error = "drive directory " + in_quotes(dir) + " does not exist";
    } else if (!std::filesystem::is_directory(dir, ec)) {
      args_.error = "drive directory " + in_quotes(dir) + " is not a directory";
    } else {
      args_.drive = std::filesystem::absolute(dir, ec);
    }
  }

  void wait(const std::string& seconds) {
    if (!args_.error.empty()) return;
    // whole_number rules out words std::stol would reject, and the nine-digit cap keeps the number
    // within a long. For example "31622401" has eight digits but exceeds 31622400, so it is
    // refused; "0" acts like --no-wait.
    if (!whole_number(seconds) || seconds.size() > 9 || std::stol(seconds) > kMaxWaitSeconds) {
      args_.error = "option '--wait' needs a whole number of seconds up to " +
                    std::to_string(kMaxWaitSeconds) + ", not " + in_quotes(seconds);
      return;
    }
    args_.wait_seconds = std::stol(seconds);
  }

  // A word that is not an option: the command word, or an operand after it.
  void word(const std::string& a) {
    // Once a command is known, every later plain word is an operand, a second command word
    // included.
    if (args_.command != Command::none) {
      args_.operands.push_back(a);
    } else if (is_command(a)) {
      args_.command = command_named(a);
    } else {
      args_.error = "unrecognized argument " + in_quotes(a);
    }
  }

  void check_command(bool append) {
    std::vector<std::string>& operands = args_.operands;
    const Command command = args_.command;
    const std::string word(command_word(command));
    // Only the first failing check in this chain is reported; for example "dial 9 100" gets the
    // PREFIX FIRST LAST [STEP] message.
    if (command == Command::harvest && append && args_.start_new) {
      args_.error = "options '--append' and '--new' conflict: give one";
    } else if (command == Command::harvest && !append && !args_.start_new) {
      args_.error = "'harvest' needs one of --append and --new";
    } else if (command == Command::dial && (operands.size() < 3 || operands.size() > 4)) {
      args_.error = "'dial' needs PREFIX FIRST LAST [STEP]";
    } else if (args_.from_hylafax && command != Command::harvest) {
      args_.error = "option '--from-hylafax' is for the menu and 'harvest'";
    } else if (command == Command::send && operands.empty()) {
      args_.error = "'send' needs at least one DOCUMENT";
    } else if (command != Command::dial && command != Command::send && !operands.empty()) {
      args_.error = "'" + word + "' takes no operand " + in_quotes(operands.front());
    }
    // Every dial operand, PREFIX included, is checked for control characters, and only when no
    // earlier error was found.
    for (const std::string& operand : operands) {
      if (args_.error.empty() && command == Command::dial && !typable(operand)) {
        args_.error = "the answer " + in_quotes(operand) + " holds a control character";
      }
    }
    if (!args_.error.empty() || command != Command::dial) return;
    // FIRST, LAST and STEP are whole numbers as typed here; the menu's
    // dialogue reads a typed line its own way, and then checks the range.
    for (std::size_t k = 1; k < operands.size() && k < std::size(kDialOperands); ++k) {
      if (!whole_number(operands[k])) {
        args_.error = std::string("'dial' ") + kDialOperands[k] + " must be a whole number, not " +
                      in_quotes(operands[k]);
        return;
      }
    }
    // "dial 9 100 199" gets STEP "1", so dial always ends with four operands and run_command can
    // read operands[3].
    if (operands.size() == 3) operands.push_back("1");
  }

  const std::vector<std::string>& argv_;
  const std::filesystem::path& cwd_;
  Args& args_;
  // Shared by run, option_value and from_hylafax; when a helper consumes a value word, the loop's
  // ++i_ steps past it.
  std::size_t i_ = 0;
};

}  // namespace

// A linear search of the word table; Command::none is not in it and so yields an empty view.
std::string_view command_word(Command command) {
  for (const CommandWord& c : kCommandWords) {
    if (c.command == command) return c.word;
  }
  return {};
}

Args parse_args(const std::vector<std::string>& argv, const std::filesystem::path& cwd) {
  Args args;
  // The drive defaults to the working directory and changes only when a valid --drive is given.
  args.drive = cwd;
  Parser(argv, cwd, args).run();
  return args;
}

tools::harvest::LogSource harvest_source(const Args& args) {
  using tools::harvest::LogSource;
  // Without --from-hylafax, a default-constructed LogSource is returned.
  if (!args.from_hylafax) return {};
  // With --from-hylafax but no PATH, the standard transfer log path from formats is used.
  return {LogSource::Kind::transfer_log, args.transfer_log.empty()
                                             ? std::filesystem::path(formats::kTransferLogPath)
                                             : args.transfer_log};
}

std::string usage_text() {
  return "Usage: teldrop [--drive DIR] [--from-hylafax [PATH]]        the menu\n"
         "       teldrop [OPTIONS] dial PREFIX FIRST LAST [STEP]\n"
         "       teldrop [OPTIONS] harvest --append|--new [--from-hylafax [PATH]]\n"
         "       teldrop [OPTIONS] convert-master|convert-typed|report\n"
         "       teldrop [OPTIONS] send [--host HOST] [--dry-run] DOCUMENT...\n";
}

std::string help_text() {
  return usage_text() +
         "Fax broadcast helper for an 80x25 colour terminal: makes dial lists\n"
         "(FAXPHONE.LST) for the fax-sending program, harvests its send log into a sorted\n"
         "master file of numbers reached (MASTER.FIL), and writes a paginated report\n"
         "(REPORT.TXT).\n"
         "\n"
         "Commands run one menu option without the screen, for scripts and scheduled jobs,\n"
         "writing the same files: dial (option 1, STEP 1 unless given), harvest (option 2,\n"
         "--append adds to MASTER.FIL, --new starts it anew), convert-master (3),\n"
         "convert-typed (4), report (5). Their last line on stdout names the file written\n"
         "and how many entries, records and pages it holds.\n"
         "\n"
         "With a HylaFAX server: send submits every entry of FAXPHONE.LST as a job with\n"
         "sendfax (to HOST, else sendfax's own choice; --dry-run prints the sendfax command\n"
         "lines instead), and --from-hylafax makes the harvest read the server's transfer\n"
         "log (PATH, default /var/spool/hylafax/log/xferfaxlog) instead of FAXSEND.LOG; a\n"
         "first line naming the log in TELDROP/HYLAFAX.SET makes it the drive's default.\n"
         "\n"
         "Options (before or after the command word):\n"
         "  --drive DIR    use DIR as drive C: (default: the current directory)\n"
         "  --quiet        commands: nothing on stdout on success\n"
         "  --wait SECONDS commands: while another teldrop holds the drive, wait at most\n"
         "                 SECONDS, then end with status 75 (default: as long as it takes)\n"
         "  --no-wait      commands: --wait 0\n"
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
         "send refused the list or did not submit every entry; 2 bad command line or a refused "
         "dial answer; 3 a typed number was refused;\n"
         "75 the drive stayed busy (--wait, --no-wait); 128+N ended by signal N\n"
         "(Ctrl-C: 130). Output that cannot be written (a full disk, a closed descriptor,\n"
         "a reader gone) ends with 1.\n"
         "\n"
         "See teldrop(1) for the screens, keys and file formats.\n";
}

std::string version_text() {
  return std::string("teldrop ") + kVersionText + "\n";
}

}  // namespace shell
