// The send command.
#include "tools/send/ListSender.h"

#include <cerrno>
#include <cstring>

#include "formats/Paths.h"
#include "formats/TransferLog.h"

namespace tools::send {

namespace {

using runtime::Step;

constexpr std::string_view kList = "TELDROP/FAXPHONE.LST";
constexpr std::string_view kRequestId = "request id is ";

// Space through tilde only; DEL and every byte above 0x7f fail, whether char is signed (negative,
// below 0x20) or unsigned (not below 0x7f).
bool printable_ascii(char c) {
  return c >= 0x20 && c < 0x7f;
}

// Why `path` cannot be handed to sendfax, which gives it to its converters
// inside single quotes through the shell; empty when it can.
std::string document_problem(const std::string& path) {
  for (const char c : path) {
    if (c == '\'') return "holds a single quote, which sendfax cannot pass to its converters";
    // The cast makes bytes at or above 0x80 compare as large values, so non-ASCII bytes such as
    // UTF-8 letters pass; only C0 control bytes and DEL are refused.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "holds a control character";
  }
  return {};
}

// One run of sendfax: entries [first, first + count) of the list.
struct Batch {
  std::size_t first = 0;
  std::size_t count = 0;
  std::vector<std::string> argv;
};

// Splits the jobs into sendfax command lines kept within request.batch_bytes. fixed counts the
// shared head (sendfax and the optional -h host) and tail (-- and the documents), each argument
// plus its NUL; a job needs its tag and destination plus 8 bytes for "-i", "-d" and four NULs.
// Example: limit 100, fixed 40, jobs needing 30: the second job fits (40+30+30 = 100, not over),
// the third (40+60+30 = 130) starts a new batch.
std::vector<Batch> batches(const std::vector<Job>& jobs, const std::vector<std::string>& documents,
                           const Request& request) {
  std::vector<std::string> head = {"sendfax"};
  if (!request.host.empty()) head.insert(head.end(), {"-h", request.host});
  std::vector<std::string> tail = {"--"};
  tail.insert(tail.end(), documents.begin(), documents.end());
  std::size_t fixed = 0;
  for (const auto* part : {&head, &tail}) {
    for (const std::string& a : *part) fixed += a.size() + 1;
  }

  std::vector<Batch> out;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const std::size_t need = jobs[i].tag.size() + jobs[i].destination.size() + 8;  // -i, -d, NULs
    // A new batch starts only for the first job or when this job would go over the limit, so every
    // batch holds at least one job, even one that alone exceeds it.
    if (out.empty() || (out.back().count > 0 && fixed + bytes + need > request.batch_bytes)) {
      out.push_back({i, 0, head});
      bytes = 0;
    }
    Batch& b = out.back();
    b.argv.insert(b.argv.end(), {"-i", jobs[i].tag, "-d", jobs[i].destination});
    ++b.count;
    bytes += need;
  }
  // The same tail ends every batch, so each run sends all the documents.
  for (Batch& b : out) b.argv.insert(b.argv.end(), tail.begin(), tail.end());
  return out;
}

// The last line sendfax wrote to its standard error, else its status.
std::string sendfax_reason(const runtime::ProcessResult& r) {
  // A start error means sendfax never ran; ENOENT, the program not found, adds the package that
  // provides it.
  if (r.start_error != 0) {
    std::string why = std::string("sendfax could not be run: ") + std::strerror(r.start_error);
    if (r.start_error == ENOENT) why += " (it comes with the package hylafax-client)";
    return why;
  }
  std::string_view err(r.err);
  while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.remove_suffix(1);
  const std::size_t nl = err.find_last_of('\n');
  const std::string_view last = nl == std::string_view::npos ? err : err.substr(nl + 1);
  if (!last.empty()) return "sendfax failed: " + std::string(last);
  return "sendfax failed with exit status " + std::to_string(r.status);
}

// Numbers are 1-based: (3, 3) gives "entry 3", (1, 4) gives "entries 1 to 4".
std::string entry_range(std::size_t first, std::size_t last) {
  return first == last ? "entry " + std::to_string(first)
                       : "entries " + std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace

// An empty name or "NAME" sends to the bare number; otherwise "@" and "#" in the name become
// spaces, as sendfax reads them as separators, so name "A@B" and number "555" give "A B@555".
std::string destination(const formats::DialEntry& entry) {
  if (entry.name.empty() || entry.name == "NAME") return entry.number;
  std::string name = entry.name;
  for (char& c : name) {
    if (c == '@' || c == '#') c = ' ';
  }
  return name + "@" + entry.number;
}

// The name has every kTagBar turned to a space, then one kTagBar follows, then the document file
// names joined by spaces, so the only bar marks the end of the name. The tag is cut before the
// first character that would take it past kJobTagLimit places in the transfer log, a double quote
// counting as two.
std::string job_tag(std::string_view name, const std::vector<std::string>& file_names) {
  std::string tag(name);
  for (char& c : tag) {
    if (c == formats::kTagBar) c = ' ';
  }
  tag.push_back(formats::kTagBar);
  for (std::size_t i = 0; i < file_names.size(); ++i) {
    if (i > 0) tag.push_back(' ');
    tag.append(file_names[i]);
  }
  std::size_t logged = 0;  // the places the tag takes in the transfer log
  for (std::size_t i = 0; i < tag.size(); ++i) {
    logged += tag[i] == '"' ? 2 : 1;
    if (logged > formats::kJobTagLimit) {
      tag.resize(i);
      break;
    }
  }
  return tag;
}

// The first offending character decides the message; a number whose characters all pass must still
// hold a digit, so "+-" is refused for that.
std::string number_problem(std::string_view number) {
  if (number.empty()) return "the number is empty";
  bool digit = false;
  for (const char c : number) {
    if (!printable_ascii(c)) return "the number holds a character that is not printable ASCII";
    if (c == '@') return "the number holds \"@\", which sendfax takes as the end of a name";
    if (c == '#') return "the number holds \"#\", which sendfax takes as a subaddress";
    if (c == '"' || c == '\\') return "the number holds a quote or backslash";
    digit = digit || (c >= '0' && c <= '9');
  }
  if (!digit) return "the number holds no digit";
  return {};
}

// Takes, in order, the digits right after "request id is " at the start of each output line, up to
// the first non-digit: "request id is 42 (group id 7)" gives "42".
std::vector<std::string> submitted_ids(std::string_view out) {
  std::vector<std::string> ids;
  while (!out.empty()) {
    const std::size_t nl = out.find('\n');
    const std::string_view line = out.substr(0, nl);
    out = nl == std::string_view::npos ? std::string_view() : out.substr(nl + 1);
    if (line.substr(0, kRequestId.size()) != kRequestId) continue;
    const std::string_view rest = line.substr(kRequestId.size());
    const std::size_t end = rest.find_first_not_of("0123456789");
    // end == 0 means no digit follows the prefix; an empty rest (the line is only the prefix)
    // would otherwise add an empty id, since find then returns npos.
    if (end == 0 || rest.empty()) continue;
    ids.emplace_back(rest.substr(0, end));
  }
  return ids;
}

// Every check (list problems, an empty list, each number, each document) runs before any job is
// built, and a refusal returns with nothing run. The ids a batch prints are matched to its jobs in
// order: jobs[b.first + k] gets the k-th id.
Result send_list(runtime::Files& files, const Request& request, const Runner& run) {
  constexpr int number = kListNumber;
  Result result;
  files.open(number, formats::kDialListFile, runtime::Mode::bytes_read_only, Step::send_read_list);
  const auto length = static_cast<std::size_t>(files.length(number, Step::send_read_list));
  const std::string bytes = files.read_bytes(number, length, Step::send_read_list);
  files.close(number, Step::send_read_list);
  files.release_if_idle();

  const formats::DialListContents list = formats::read_dial_list(bytes);
  if (!list.problem.empty()) {
    // A bad_entry of 0 ties the problem to no single entry, so no entry number is named.
    result.refusal = std::string(kList) +
                     (list.bad_entry > 0 ? " entry " + std::to_string(list.bad_entry) : "") + ": " +
                     list.problem;
    return result;
  }
  if (list.entries.empty()) {
    result.refusal = std::string(kList) + " holds no entries";
    return result;
  }

  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    const formats::DialEntry& entry = list.entries[i];
    const std::string problem = number_problem(entry.number);
    if (!problem.empty()) {
      result.refusal = std::string(kList) + " entry " + std::to_string(i + 1) + " (" +
                       entry.number + "): " + problem;
      return result;
    }
  }
  std::vector<std::string> documents;
  std::vector<std::string> file_names;
  for (const std::string& given : request.documents) {
    // The / operator makes a relative name relative to the request's working directory; an
    // absolute name replaces cwd.
    const std::filesystem::path path = (request.cwd / given).lexically_normal();
    const std::string problem = document_problem(path.string());
    if (!problem.empty()) {
      result.refusal = "the document " + path.string() + " " + problem;
      return result;
    }
    // The document must be a file this user can read, as sendfax will.
    try {
      files.open_host_bytes(number, path, Step::send_open_document);
    } catch (const runtime::Failure& failure) {
      // Rethrown with the same code and step but the document's path attached, so the failure
      // names the document that could not be opened.
      throw runtime::Failure(failure.code(), failure.step(), path.string());
    }
    files.close(number, Step::send_open_document);
    files.release_if_idle();
    documents.push_back(path.string());
    file_names.push_back(path.filename().string());
  }

  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    const formats::DialEntry& entry = list.entries[i];
    result.jobs.push_back({i + 1, destination(entry), job_tag(entry.name, file_names), {}});
  }

  const std::vector<Batch> runs = batches(result.jobs, documents, request);
  for (const Batch& b : runs) result.commands.push_back(b.argv);
  // A dry run returns the jobs and commands without ids and runs nothing.
  if (request.dry_run) return result;
  for (const Batch& b : runs) {
    const runtime::ProcessResult r = run(b.argv);
    const std::vector<std::string> ids = submitted_ids(r.out);
    for (std::size_t k = 0; k < ids.size() && k < b.count; ++k) {
      result.jobs[b.first + k].id = ids[k];
      ++result.submitted;
    }
    // A batch that prints fewer ids than it has jobs fails even with status 0; the ids already
    // matched stay counted, and later batches are not run, so submitted counts the leading jobs
    // that went in.
    if (r.start_error != 0 || r.status != 0 || ids.size() != b.count) {
      result.failure = sendfax_reason(r);
      return result;
    }
  }
  return result;
}

std::string job_line(const Job& job) {
  return "job " + job.id + ": entry " + std::to_string(job.entry) + ", " + job.destination;
}

// Singular only for exactly one: 0 gives "0 jobs submitted".
std::string closing_line(const Result& result) {
  return std::to_string(result.submitted) + (result.submitted == 1 ? " job" : " jobs") +
         " submitted";
}

// Submitted jobs are always the first k entries, since batches run in list order and stop at the
// first failure: 5 jobs with 2 submitted give "submitted: entries 1 to 2" and "not submitted:
// entries 3 to 5".
std::vector<std::string> failure_lines(const Result& result) {
  if (!result.refusal.empty()) return {result.refusal, "nothing was submitted"};
  const std::size_t n = result.jobs.size();
  const std::size_t k = result.submitted;
  std::vector<std::string> lines = {result.failure};
  if (k == 0) {
    lines.push_back("nothing was submitted");
    return lines;
  }
  lines.push_back("submitted: " + entry_range(1, k) +
                  (k == 1 ? " (its job is listed above)" : " (their jobs are listed above)"));
  if (k < n) lines.push_back("not submitted: " + entry_range(k + 1, n));
  return lines;
}

// Joins argv into one shell-style line for display: arguments made only of the listed characters
// appear bare, others (the empty one included) go in single quotes, each quote inside written as
// '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
std::string command_text(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& a : argv) {
    if (!line.empty()) line.push_back(' ');
    const bool plain = !a.empty() && a.find_first_not_of(
                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                         "0123456789@%+=:,./_-") == std::string::npos;
    if (plain) {
      line += a;
      continue;
    }
    line.push_back('\'');
    for (const char c : a) {
      if (c == '\'')
        line += "'\\''";
      else
        line.push_back(c);
    }
    line.push_back('\'');
  }
  return line;
}

}  // namespace tools::send
