/*
 * Turns the command line into Options and writes three generated files into a directory that
 * stands for drive C:. parse_options reads the arguments once, taking values as "--name=value" or
 * "--name value", and stops at the first problem with a message in Options::error. write_drive
 * makes the drive and its two subdirectories, reusing entries whose names differ only in letter
 * case. It builds every file's bytes in memory first, then writes nothing if any target already
 * exists unless force is set, and reports one line per file.
 */
#include "sample/SampleDrive.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace sample {

namespace {

namespace fs = std::filesystem;

// Only a whole string of digits passes: from_chars takes no sign or leading space for an unsigned
// type, sets ec on overflow, and p == end rejects trailing text such as "12x".
bool parse_count(const std::string& text, std::size_t& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && p == end;
}

// Same rules as parse_count, for the 64-bit seed.
bool parse_seed(const std::string& text, std::uint64_t& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && p == end;
}

// A share between 0 and 1, written like 0.3 or .3 or 1.
bool parse_share(const std::string& text, double& out) {
  // stod throws when no number can be read or it is out of range, caught below; used == size
  // rejects trailing text, and a NaN fails both range comparisons.
  if (text.empty() || text.size() > 20) return false;
  std::size_t used = 0;
  try {
    out = std::stod(text, &used);
  } catch (const std::exception&) {
    return false;
  }
  return used == text.size() && out >= 0.0 && out <= 1.0;
}

// Each byte goes through unsigned char so bytes above 127 reach toupper as non-negative values.
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// The entry of `dir` named `name` without regard to case (the exact name
// first), or dir/name when there is none.
fs::path find_entry(const fs::path& dir, const std::string& name) {
  // The error_code overloads keep a missing or unreadable dir from throwing; a failed
  // directory_iterator is the end iterator, so the loop runs zero times. `name` must be upper
  // case, since only the entry's name is upper-cased: "ql2fax" matches "QL2FAX". With several case
  // variants, the first in iteration order wins.
  std::error_code ec;
  if (fs::exists(dir / name, ec)) return dir / name;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    if (upper(e.path().filename().string()) == name) return e.path();
  }
  return dir / name;
}

// One output file: where it goes, its whole content, and the words for its report line.
struct Target {
  fs::path path;
  std::string bytes;
  std::string what;
};

void write_file(const Target& t) {
  // Binary mode keeps the CR LF bytes unchanged; trunc replaces old content when --force lets it
  // be overwritten. Closing before the check lets a failed final flush show in the stream state.
  std::ofstream out(t.path, std::ios::binary | std::ios::trunc);
  out.write(t.bytes.data(), static_cast<std::streamsize>(t.bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + t.path.string());
}

}  // namespace

// A help request does not stop parsing, so a later bad argument still sets error.
Options parse_options(const std::vector<std::string>& args) {
  Options o;
  bool have_drive = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    bool inline_value = false;
    // Only arguments starting with "--" are split, at the first '=': "--seed=7" gives a "--seed"
    // and value "7". "-h=x" is not split and is unrecognized.
    if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
      value = a.substr(a.find('=') + 1);
      a = a.substr(0, a.find('='));
      inline_value = true;
    }
    // Uses the inline value or consumes the next argument, advancing i so it is not read as an
    // option itself.
    const auto take = [&](std::string& into) {
      if (inline_value) {
        into = value;
        return true;
      }
      if (i + 1 >= args.size()) {
        o.error = "option '" + a + "' needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    // Returns the Options with error set, so each caller can write return bad(...).
    const auto bad = [&](const std::string& v, const std::string& kind) {
      o.error = "option '" + a + "' needs " + kind + ", not '" + v + "'";
      return o;
    };
    std::string v;
    if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "--force") {
      o.force = true;
    } else if (a == "--dashes") {
      o.log.slashes = false;
    } else if (a == "--no-odd-bytes") {
      o.log.odd_bytes = false;
    } else if (a == "--drive") {
      if (!take(v)) return o;
      // Catches "--drive=" and an empty next argument alike.
      if (v.empty()) return bad(v, "a directory");
      o.drive = v;
      have_drive = true;
    } else if (a == "--records" || a == "--typed" || a == "--master") {
      if (!take(v)) return o;
      std::size_t n = 0;
      if (!parse_count(v, n) || n > 10000000) return bad(v, "a count from 0 to 10000000");
      (a == "--records" ? o.records : a == "--typed" ? o.typed : o.master) = n;
    } else if (a == "--failed-share" || a == "--repeat-share" || a == "--odd-share") {
      if (!take(v)) return o;
      double f = 0;
      if (!parse_share(v, f)) return bad(v, "a share from 0 to 1");
      (a == "--failed-share"   ? o.log.failed_share
       : a == "--repeat-share" ? o.log.repeat_share
                               : o.log.odd_share) = f;
    } else if (a == "--seed") {
      if (!take(v)) return o;
      if (!parse_seed(v, o.seed)) return bad(v, "a whole number");
    } else {
      o.error = "unrecognized argument '" + args[i] + "'";
      return o;
    }
    // Value-less flags are checked after being set, so "--force=yes" becomes an error rather than
    // a silent force.
    if (inline_value && (a == "-h" || a == "--help" || a == "--force" || a == "--dashes" ||
                         a == "--no-odd-bytes")) {
      o.error = "option '" + a + "' takes no value";
      return o;
    }
  }
  // Help needs no drive; main shows the help and exits before writing.
  if (!o.help && !have_drive) o.error = "option '--drive DIR' is required";
  return o;
}

std::string usage_text() {
  return "Usage: teldrop-sample --drive DIR [options]\n"
         "Makes a sample drive C: for teldrop in DIR: the fax program's send log\n"
         "QL2FAX/FAXSEND.LOG, a typed phone list TELDROP/TYPED.LST and a master file\n"
         "TELDROP/MASTER.FIL. The same options always give the same bytes.\n"
         "\n"
         "Options:\n"
         "  --drive DIR         the directory that stands for drive C: (made if missing)\n"
         "  --records N         send log records (default 40)\n"
         "  --failed-share F    share of calls that reached no connection (default 0.3)\n"
         "  --repeat-share F    share of calls to a number dialled before; half of them\n"
         "                      repeat a whole earlier entry (default 0.25)\n"
         "  --odd-share F       chance of an odd byte (comma, quote, @, &, parentheses,\n"
         "                      Ctrl-Z, lone CR or LF, bytes above 127) in a record's\n"
         "                      FAX ID, half of it in its NAME (default 0.1)\n"
         "  --no-odd-bytes      no odd bytes at all\n"
         "  --dashes            dates like 03-07-1991 (default: slashes, 03/07/1991)\n"
         "  --typed N           typed list records (default 12)\n"
         "  --master N          master file records (default 10)\n"
         "  --seed S            seed of the generators (default 1991)\n"
         "  --force             overwrite files that are already there\n"
         "  -h, --help          show this help and exit\n"
         "\n"
         "Exit status: 0 written; 1 a file was already there or could not be written;\n"
         "2 bad command line.\n";
}

std::vector<std::string> write_drive(const Options& o) {
  std::error_code ec;
  // The error_code is ignored here; is_directory decides whether the drive is usable.
  fs::create_directories(o.drive, ec);
  if (!fs::is_directory(o.drive, ec)) {
    throw std::runtime_error("cannot make the drive directory " + o.drive.string());
  }
  // Looked up before any directory is made, so an existing "ql2fax" is used instead of a new
  // "QL2FAX" beside it.
  const fs::path fax_dir = find_entry(o.drive, "QL2FAX");
  const fs::path own_dir = find_entry(o.drive, "TELDROP");
  for (const fs::path& d : {fax_dir, own_dir}) {
    fs::create_directories(d, ec);
    if (!fs::is_directory(d, ec)) throw std::runtime_error("cannot make directory " + d.string());
  }
  // Each generator gets its own seed (seed, seed+1, seed+2); the unsigned addition wraps at the
  // top of the range.
  const std::vector<Target> targets = {
      {find_entry(fax_dir, "FAXSEND.LOG"), sample::make_send_log(o.records, o.seed, o.log),
       std::to_string(o.records) + " send log records"},
      {find_entry(own_dir, "TYPED.LST"), sample::make_typed_list(o.typed, o.seed + 1),
       std::to_string(o.typed) + " typed list records"},
      {find_entry(own_dir, "MASTER.FIL"), sample::make_master_file(o.master, o.seed + 2),
       std::to_string(o.master) + " master file records"},
  };
  if (!o.force) {
    for (const Target& t : targets) {
      // symlink_status counts a symlink as present even when its target is missing. Every target
      // is checked before any is written.
      if (fs::exists(fs::symlink_status(t.path, ec))) {
        throw std::runtime_error(t.path.string() +
                                 " is already there; nothing written (--force overwrites)");
      }
    }
  }
  std::vector<std::string> done;
  // A write failure throws at that file; files written before it stay.
  for (const Target& t : targets) {
    write_file(t);
    done.push_back(t.path.string() + ": " + t.what + ", " + std::to_string(t.bytes.size()) +
                   " bytes");
  }
  return done;
}

}  // namespace sample
