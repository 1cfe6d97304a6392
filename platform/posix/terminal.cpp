// Standard input and the terminal of the POSIX host: a terminal is put in raw mode (no echo, no
// line editing) and given its settings back on every way out, signals that end the program
// included; Ctrl-C is counted as Ctrl-Break; bytes are read with a time limit. What the bytes
// mean as keys is platform/runtime/keyboard.cpp's.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/machine/host.h"
#include "platform/posix/display_file.h"

namespace ega {
namespace {

// Ctrl-C presses counted by the signal handler, taken in by take_interrupts.
std::atomic<unsigned> interrupts{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

// The terminal as it was before raw mode; restored on every way out.
struct termios saved_terminal {};
std::atomic<bool> terminal_raw{false};
bool stdin_is_terminal = false;

void restore_terminal() {
  if (terminal_raw.exchange(false)) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
}

// No echo, no line editing; ISIG stays so that Ctrl-C still raises SIGINT (Ctrl-Break) and
// Ctrl-\ or Ctrl-Z still work. CR stays CR, so Enter reads as 13.
void enter_raw_mode() {
  struct termios raw = saved_terminal;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) terminal_raw = true;
}

void on_interrupt(int) {
  interrupts.fetch_add(1, std::memory_order_relaxed);
}

// A signal that ends the program: the terminal first, then the signal's own default action.
void on_fatal_signal(int number) {
  restore_terminal();
  signal(number, SIG_DFL);
  raise(number);
}

// Ctrl-Z: the shell gets its terminal back while the program is stopped, raw mode again after.
// The signal is blocked while its handler runs, so it is unblocked for the stop to happen here;
// raised blocked, it would come back as soon as the handler returned, again and again.
void on_stop(int number) {
  const bool was_raw = terminal_raw;
  restore_terminal();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  struct sigaction handler {};
  sigaction(number, &stop, &handler);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(number);  // stopped here until SIGCONT
  sigprocmask(SIG_BLOCK, &just_this, nullptr);
  sigaction(number, &handler, nullptr);
  if (was_raw) enter_raw_mode();
}

void install_handler(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked key read wakes to look at the break
  sigaction(number, &action, nullptr);
}

}  // namespace

namespace host {

void start_input() {
  install_handler(SIGINT, on_interrupt);
  stdin_is_terminal = isatty(STDIN_FILENO) != 0;
  if (!stdin_is_terminal || tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
  enter_raw_mode();
  std::atexit(restore_terminal);
  for (int number : {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT, SIGSEGV, SIGBUS}) {
    install_handler(number, on_fatal_signal);
  }
  guard_against_truncation();  // a display cut short is survived; other bus errors come here
  install_handler(SIGTSTP, on_stop);
}

void restore_input() {
  restore_terminal();
}

bool input_is_terminal() {
  return stdin_is_terminal;
}

int read_input_byte(int timeout_ms, bool& ended) {
  struct pollfd input {
    STDIN_FILENO, POLLIN, 0
  };
  const int ready = poll(&input, 1, timeout_ms);
  if (ready <= 0) return -1;
  if ((input.revents & POLLNVAL) != 0) {
    ended = true;
    return -1;
  }
  std::uint8_t byte = 0;
  const ssize_t count = read(STDIN_FILENO, &byte, 1);
  if (count == 1) return byte;
  if (count == 0 || (errno != EINTR && errno != EAGAIN)) ended = true;
  return -1;
}

unsigned take_interrupts() {
  return interrupts.exchange(0);
}

}  // namespace host
}  // namespace ega
