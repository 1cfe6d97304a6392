// Runs the built `dissolve` as a child process in a folder of the test's choosing, on a display
// file of its own, with bytes on its standard input; collects its standard output and exit code
// and kills it after a generous timeout, so that a test can fail but never hang.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
  int exit_code = -1;  // -1 when the child did not exit normally (killed, crashed)
  std::string out;     // standard output
};

// Runs `program` with its working folder `folder`, the test's environment less every EGA_
// variable plus `environment` (NAME=VALUE entries), and `input` on its standard input.
ProgramRun run_program(const std::string& program, const std::string& folder,
                       const std::vector<std::string>& environment, const std::string& input);
