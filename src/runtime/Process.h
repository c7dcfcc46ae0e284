// Running another program (the fax server's client): by an argument
// vector, never through a shell, so no text handed over can change what is
// run. Standard input is /dev/null; standard output and error are collected
// whole. SIGPIPE is ignored in the program: a connection lost on the way
// is an error it reports, with its output written out, not a silent end.
#pragma once

#include <string>
#include <vector>

namespace runtime {

struct ProcessResult {
  // 0 when the program ran; otherwise the errno that kept it from running
  // (ENOENT: not found), and nothing else below is set.
  int start_error = 0;
  // The exit status, or 128 + the signal that ended it.
  int status = -1;
  std::string out;
  std::string err;
};

// Run `argv` (argv[0] looked up in PATH when it holds no slash) and wait
// for its end.
ProcessResult run_process(const std::vector<std::string>& argv);

}  // namespace runtime
