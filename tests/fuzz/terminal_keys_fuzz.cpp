// Fuzz target: the keyboard's reading of a terminal (platform/runtime/keyboard.cpp): arbitrary
// bytes typed into a pseudo-terminal that is the program's standard input, in raw mode as a
// program sets it, its escape sequences of cursor and function keys among them, read key by key
// as a program reads them. Every byte is taken; each key read returns; nothing is left waiting
// after the last key. A sentinel byte after the input ends any sequence it leaves open, so that no
// input waits out the time a lone Escape is given.
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/runtime/console.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kMaxTyped = 512;  // bytes an input types: well inside the terminal's buffer
constexpr char kSentinel = 'Z';         // ends an open sequence; a key of its own
int typing = -1;                        // the terminal's other side, where the input is typed
int reading = -1;                       // the program's side, its standard input

// Waits until the terminal has passed on every byte typed.
void wait_until_readable(std::size_t bytes) {
  for (;;) {
    int waiting = 0;
    if (ioctl(reading, FIONREAD, &waiting) != 0 || static_cast<std::size_t>(waiting) >= bytes) {
      return;
    }
    usleep(10);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  check(openpty(&typing, &reading, nullptr, nullptr, nullptr) == 0);
  check(dup2(reading, STDIN_FILENO) == STDIN_FILENO);
  start_fuzz_platform(false);
  set_break_check(false);  // Ctrl-Break is a key 3 then, not the program's end
  // Raw mode as the program set it, less what the terminal itself does with a few bytes (the
  // signal keys, flow control, the next-literal key): so every byte typed reaches the keyboard.
  termios settings{};
  check(tcgetattr(reading, &settings) == 0);
  settings.c_lflag &= ~static_cast<tcflag_t>(ISIG | IEXTEN);
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  check(tcsetattr(reading, TCSANOW, &settings) == 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string typed(reinterpret_cast<const char*>(data), std::min(size, kMaxTyped));
  typed.push_back(kSentinel);
  check(write(typing, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size()));
  wait_until_readable(typed.size());
  std::size_t keys = 0;
  try {
    while (key_pressed()) {
      read_key();
      // A byte gives at most two keys (an extended key's 0 and its scan code, or the characters
      // of a sequence that is no key's given back one for one).
      check(++keys <= 2 * typed.size());
    }
  } catch (const ProgramEnded&) {
  }
  int left = 0;
  check(ioctl(reading, FIONREAD, &left) == 0 && left == 0);
  return 0;
}
