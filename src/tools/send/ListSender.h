// The send command: the dial list to the HylaFAX server, through the
// server's own client, sendfax.
//
// Every entry of TELDROP\FAXPHONE.LST becomes one job for the documents
// given: destination NAME@NUMBER (NUMBER alone for an entry named "NAME" or
// not named), job tag NAME|DOCUMENTS (see job_tag), which the harvest reads
// back from the server's transfer log. The whole list is read and checked
// first; a list cut short, a number sendfax would misread or a document
// that cannot be given to it is refused before anything is submitted.
// sendfax runs from an argument vector, never a shell, with the documents
// as absolute paths after "--", so no name or number can become an option.
// A long list is submitted by several runs of sendfax, in list order, each
// with as many entries as keep its command line within `batch_bytes`.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/DialList.h"
#include "runtime/Files.h"
#include "runtime/Process.h"

namespace tools::send {

// Command-line bytes per run of sendfax: far below the system's limit.
inline constexpr std::size_t kBatchBytes = std::size_t{96} * 1024;

// What the send command is given.
struct Request {
  std::vector<std::string> documents;  // as typed; relative ones are taken from `cwd`
  std::filesystem::path cwd;
  std::string host;  // sendfax -h; empty: sendfax's own choice (FAXSERVER, else this machine)
  bool dry_run = false;
  std::size_t batch_bytes = kBatchBytes;
};

// One entry of the list as a job.
struct Job {
  std::size_t entry = 0;  // 1-based position in the list
  std::string destination;
  std::string tag;
  std::string id;  // the server's job id; empty while not submitted
};

struct Result {
  std::vector<Job> jobs;  // one per entry, in list order
  // The sendfax command lines, one per run (all of them for a dry run).
  std::vector<std::vector<std::string>> commands;
  std::size_t submitted = 0;  // jobs before this index have their ids
  std::string refusal;        // why nothing was submitted; empty when the checks passed
  std::string failure;        // why sendfax stopped; jobs from `submitted` on were not submitted
};

// Runs one sendfax command line.
using Runner = std::function<runtime::ProcessResult(const std::vector<std::string>&)>;

// The file number the dial list is read under.
inline constexpr int kListNumber = 1;

// Read and check the dial list and the documents, then submit every entry
// with `run` (not for a dry run). The drive is let go before sendfax runs.
// A list or document the file layer cannot read fails (runtime::Failure)
// before anything is submitted.
Result send_list(runtime::Files& files, const Request& request, const Runner& run);

// The destination of an entry: NAME@NUMBER, or NUMBER alone for an entry
// named "NAME" or not named. An "@" or "#" in the name (which sendfax would
// take as the end of the name or a subaddress) is sent as a space.
std::string destination(const formats::DialEntry& entry);

// The job tag: the entry's name (a vertical bar in it sent as a space), a
// vertical bar, and the documents' file names joined by one space; cut to
// what the server's transfer log keeps whole (formats::kJobTagLimit, a
// double quote counting twice).
std::string job_tag(std::string_view name, const std::vector<std::string>& file_names);

// Why sendfax would misread `number`; empty when it would not.
std::string number_problem(std::string_view number);

// The job ids sendfax printed ("request id is N ..."), in order.
std::vector<std::string> submitted_ids(std::string_view sendfax_output);

// Text lines of the command: a submitted job, the closing count, the
// failure's lines, and a command line as a shell would take it.
std::string job_line(const Job& job);
std::string closing_line(const Result& result);
std::vector<std::string> failure_lines(const Result& result);
std::string command_text(const std::vector<std::string>& argv);

}  // namespace tools::send
