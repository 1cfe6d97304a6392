// The browser host (emscripten): the display lives in the module's own memory and the page
// carries it from one program to the next; keys come from the page into the display's ring;
// pauses sleep through the browser's timers (ASYNCIFY) on the page's clock, which stands still
// while the page is hidden; there is no standard input, no terminal and no files of its own.
// The JavaScript half is host_library.js; what the page calls is page_interface.cpp.
#include <emscripten.h>
#include <emscripten/heap.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/browser/browser_display.h"
#include "platform/machine/host.h"

extern "C" {
// host_library.js
double ega_page_now_ms();
void ega_wait_for_keys(int timeout_ms);
void ega_wake_key_readers();
void ega_program_yields();
void ega_key_read_begins();
void ega_page_shown(int page);
}

namespace ega {
namespace {

constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;
// How long a key read sleeps before it looks again, as on the display file.
constexpr int kKeyWaitMs = 200;
// The page changes the machine's controls only while the module sleeps, and a sleep cannot be
// woken early. A machine standing still looks again in slices of this length, so that the key
// that resumes it takes effect at once...
constexpr std::int64_t kStandingStillLookNs = 20 * kNanosecondsPerMillisecond;
// ...and a running pause in slices of this length: a lesson's usual pause (50 ms) is one sleep,
// since every sleep costs the page a trip out of the module and back, and a pause, step or stop
// given meanwhile is still seen within a tenth of a second.
constexpr std::int64_t kRunningLookNs = 100 * kNanosecondsPerMillisecond;

alignas(8) DisplayMemory page_display;

}  // namespace

DisplayMemory& browser_display() {
  return page_display;
}

namespace host {

// The page puts the display it carries into the module before main; a module started without
// one gets a display in its power-on state.
DisplayMemory* attach_program_display(std::string&) {
  if (!is_display(page_display.header)) reset_display(page_display.header, page_display);
  return &page_display;
}

// The page's event handlers never run while the module's code does: nothing to exclude.
void lock_key_ring(const DisplayHeader&) {}
void unlock_key_ring(const DisplayHeader&) {}

void wake_key_readers(DisplayHeader&) {
  ega_wake_key_readers();
}

// The page shows the display only when the program gives it the time, before each sleep: the
// picture it sees is the one the program has finished drawing.
void wait_for_keys(DisplayHeader&, std::uint32_t) {
  ega_program_yields();
  ega_wait_for_keys(kKeyWaitMs);
}

// The page is the keyboard, and it is there for as long as the module runs.
bool keyboard_attached(const DisplayHeader&) {
  return true;
}

std::int64_t monotonic_ns() {
  return static_cast<std::int64_t>(ega_page_now_ms() * kNanosecondsPerMillisecond);
}

// The browser's sleep takes a length, not a deadline, and the page's clock stands still while
// the page is hidden: so the time left is asked for again until the deadline has come. Rounded
// up to whole milliseconds, the timer's unit, so that a sleep never wakes before its deadline.
void sleep_until(std::int64_t deadline) {
  for (std::int64_t now = monotonic_ns(); now < deadline; now = monotonic_ns()) {
    const std::int64_t left = deadline - now;
    ega_program_yields();
    emscripten_sleep(static_cast<unsigned>((left + kNanosecondsPerMillisecond - 1) /
                                           kNanosecondsPerMillisecond));
  }
}

void start_input() {}
void restore_input() {}
bool input_is_terminal() {
  return false;
}

// The page has no standard input: its keys come through the display's ring.
int read_input_byte(int, bool& ended) {
  ended = true;
  return -1;
}

unsigned take_interrupts() {
  return 0;
}

// The code address of the call inside the module's code, as the module's own stack traces give
// it (emscripten's offset converter).
std::uintptr_t place_in_program(const void* return_address) {
  return reinterpret_cast<std::uintptr_t>(return_address);
}

std::size_t free_memory() {
  const std::size_t limit = emscripten_get_heap_max();
  const auto used = reinterpret_cast<std::uintptr_t>(sbrk(0));
  return used >= limit ? 0 : limit - used;
}

// A key read asleep is woken; a paused program looks again at its next slice.
void wake_controls(DisplayHeader&) {
  ega_wake_key_readers();
}

void wait_for_controls(DisplayHeader&, std::uint32_t, std::int64_t deadline) {
  const std::int64_t now = monotonic_ns();
  if (deadline < 0) {
    sleep_until(now + kStandingStillLookNs);
    return;
  }
  sleep_until(std::min(deadline, now + kRunningLookNs));
}

// One program at a time runs on the page's display: it is the one the page runs.
std::int32_t program_identity() {
  return 1;
}

bool program_running(std::int32_t identity) {
  return identity == program_identity();
}

// The page starts the program again, in a fresh module, once it has ended with kExitRunAgain.
bool run_program_again() {
  return true;
}

// The page has no recorder that a flip must wait for: it shows every flip itself.
void announce_flip(DisplayHeader&, std::uint32_t) {}

void key_read_begins(const DisplayMemory&, const std::string&) {
  ega_key_read_begins();
}

void page_shown(const DisplayMemory&, int page, std::int64_t, const std::string&) {
  ega_page_shown(page);
}

}  // namespace host
}  // namespace ega
