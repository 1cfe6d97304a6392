// The browser host (emscripten): the display lives in the module's own memory and the page
// carries it from one program to the next; keys come from the page into the display's ring;
// pauses sleep through the browser's timers (ASYNCIFY) on the page's clock, which stands still
// while the page is hidden, and the page wakes a sleeper at once when it gives keys or changes
// the machine's controls; there is no standard input, no terminal and no files of its own.
// The JavaScript half is host_library.js; what the page calls is page_interface.cpp.
#include <emscripten.h>
#include <emscripten/heap.h>
#include <unistd.h>

#include <cstdint>

#include "platform/browser/browser_display.h"
#include "platform/machine/host.h"
#include "platform/machine/shared_field.h"

extern "C" {
// host_library.js
double ega_page_now_ms();
void ega_sleep_until_woken(int timeout_ms);
void ega_wake_sleeper();
void ega_program_yields();
void ega_key_read_begins();
void ega_page_shown(int page);
}

namespace ega {
namespace {

constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;
// How long a key read sleeps before it looks again, as on the display file.
constexpr int kKeyWaitMs = 200;
// A machine standing still sleeps until the page changes the controls (a resume, a step, a
// stop), which wakes it at once: it looks again by itself only this seldom, so that a paused
// lesson costs the page next to nothing.
constexpr std::int64_t kStandingStillLookMs = 60'000;

// Whole milliseconds from `now` to `deadline`, rounded up: the timer's unit, so that a sleep
// never wakes before its deadline.
int milliseconds_until(std::int64_t now, std::int64_t deadline) {
  return static_cast<int>((deadline - now + kNanosecondsPerMillisecond - 1) /
                          kNanosecondsPerMillisecond);
}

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
  ega_wake_sleeper();
}

// The page shows the display only when the program gives it the time, before each sleep: the
// picture it sees is the one the program has finished drawing.
void wait_for_keys(DisplayHeader&, std::uint32_t) {
  ega_program_yields();
  ega_sleep_until_woken(kKeyWaitMs);
}

// The page is the keyboard, and it is there for as long as the module runs.
bool keyboard_attached(const DisplayHeader&) {
  return true;
}

std::int64_t monotonic_ns() {
  return static_cast<std::int64_t>(ega_page_now_ms() * kNanosecondsPerMillisecond);
}

// The browser's sleep takes a length, not a deadline, and the page's clock stands still while
// the page is hidden: so the time left is asked for again until the deadline has come.
void sleep_until(std::int64_t deadline) {
  for (std::int64_t now = monotonic_ns(); now < deadline; now = monotonic_ns()) {
    ega_program_yields();
    emscripten_sleep(static_cast<unsigned>(milliseconds_until(now, deadline)));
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

// A key read asleep, a pause and a machine standing still are all woken at once.
void wake_controls(DisplayHeader&) {
  ega_wake_sleeper();
}

// One sleep to the deadline (or a long while for a machine standing still), cut short when the
// page wakes the module; keys given meanwhile wake it too, and it sleeps again for the rest.
void wait_for_controls(DisplayHeader& header, std::uint32_t seen, std::int64_t deadline) {
  for (std::int64_t now = monotonic_ns(); deadline < 0 || now < deadline; now = monotonic_ns()) {
    if (load_shared(header.control_counter) != seen) return;
    ega_program_yields();
    ega_sleep_until_woken(deadline < 0 ? static_cast<int>(kStandingStillLookMs)
                                       : milliseconds_until(now, deadline));
    if (deadline < 0) return;
  }
}

// One program at a time runs on the page's display: it is the one the page runs.
std::int32_t program_identity() {
  return 1;
}

bool program_running(std::int32_t identity) {
  return identity == program_identity();
}

// The page starts the program again, in a fresh module, once it has ended with kExitRunAgain.
bool run_program_again(std::int64_t) {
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
