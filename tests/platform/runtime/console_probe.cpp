// A tiny program on the platform layer for the tests that need a process of its own:
//   console_probe open-missing       opens a text file that does not exist (runtime error 2);
//                                    first tells on standard error the line of that call
//   console_probe keys N             reads N keys and prints each as a number, one a line
//   console_probe keys-unchecked N   the same with the break check off
//   console_probe allocate N         takes a heap block of N bytes
// Before each key read it writes "reading" on standard error, so that a test knows when to
// send a key or a signal.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/runtime/console.h"

int main(int argc, char** argv) {
  start_platform();
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "open-missing") {
    std::fprintf(stderr, "call at line %d\n", __LINE__ + 1);
    open_text("no-such-file.txt");
    return 0;
  }
  if ((command == "keys" || command == "keys-unchecked") && argc > 2) {
    if (command == "keys-unchecked") set_break_check(false);
    for (int count = std::atoi(argv[2]); count > 0; --count) {
      std::fprintf(stderr, "reading\n");
      std::printf("%d\n", read_key());
      std::fflush(stdout);
    }
    return 0;
  }
  if (command == "allocate" && argc > 2) {
    allocate(std::strtoull(argv[2], nullptr, 10));
    return 0;
  }
  std::fprintf(stderr,
               "usage: console_probe open-missing | keys N | keys-unchecked N | allocate N\n");
  return 64;
}
