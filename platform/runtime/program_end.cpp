// The program's end (console.h): end_program, and for test and fuzz harnesses the end by
// exception. Every way of ending the program goes through here.
#include <cstdio>
#include <cstdlib>

#include "platform/machine/host.h"
#include "platform/runtime/console.h"

namespace {

bool end_by_exception = false;

}  // namespace

using namespace ega;

void end_program(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  host::restore_input();
  if (end_by_exception) throw ProgramEnded{code};
  std::exit(code);
}

void set_end_by_exception(bool on) {
  end_by_exception = on;
}
