#include "shell/Args.h"

#include <system_error>

#include "shell/Version.h"

namespace shell {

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
    } else {
      args.error = "unrecognized argument '" + a + "'";
      return args;
    }
  }
  return args;
}

std::string help_text() {
  return "Usage: teldrop [--drive DIR]\n"
         "Fax broadcast helper for an 80x25 colour terminal: makes dial lists (FAXPHONE.LST)\n"
         "for the fax-sending program, harvests its send log into a sorted master file of\n"
         "numbers reached (MASTER.FIL), and writes a paginated report (REPORT.TXT).\n"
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
         "Exit status: 0 normal end; 1 ended by an error; 2 bad command line;\n"
         "3 a typed number was refused; 128+N ended by signal N (Ctrl-C: 130).\n"
         "\n"
         "See teldrop(1) for the screens, keys and file formats.\n";
}

std::string version_text() { return std::string("teldrop Ver. 2.02Q (") + kVersion + ")\n"; }

}  // namespace shell
