// Running the program again on the POSIX host: the process replaces itself by its own
// executable with the arguments it was started with, read back from /proc, so that the
// programs need not hand them over. Its process id, folder, environment and standard input stay;
// the display file's descriptor closes on exec, which lets go of the one-program lock that the
// new image takes again. The frame recorder goes on through the environment (recorders.h).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/machine/host.h"
#include "platform/posix/display_file.h"
#include "platform/posix/recorders.h"

namespace ega::host {
namespace {

// The program's arguments, argv[0] first, as the kernel keeps them.
std::vector<std::string> own_arguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::string argument;
  for (const char c : all) {
    if (c != '\0') {
      argument += c;
      continue;
    }
    arguments.push_back(argument);
    argument.clear();
  }
  if (!argument.empty()) arguments.push_back(argument);
  return arguments;
}

}  // namespace

std::int32_t program_identity() {
  return static_cast<std::int32_t>(getpid());
}

bool program_running(std::int32_t identity) {
  return process_alive(identity);
}

bool run_program_again(std::int64_t stood_still_ns) {
  std::vector<std::string> arguments = own_arguments();
  if (arguments.empty()) arguments.emplace_back("program");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  restore_input();
  hand_over_frames(stood_still_ns);
  execv("/proc/self/exe", argv.data());
  std::fprintf(stderr, "cannot start the program again for the seek: %s\n", std::strerror(errno));
  return false;
}

}  // namespace ega::host
