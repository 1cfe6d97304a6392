// The key read of the emulated machine: keys from the display's ring (the monitor, `ega type`,
// the page) and from standard input (translated by stdin_keys.cpp), in the order typed, with
// the Ctrl-Break presses among them (counted by ctrl_break.cpp); the blocking read sleeps and
// never spins. Reading bytes, and sleeping until a key may have come, are the host's (host.h).
#include <cstdio>

#include "platform/machine/controls.h"
#include "platform/machine/display.h"
#include "platform/machine/host.h"
#include "platform/machine/program_display.h"
#include "platform/machine/shared_field.h"
#include "platform/runtime/console.h"
#include "platform/runtime/ctrl_break.h"
#include "platform/runtime/machine_time.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/stdin_keys.h"

namespace ega {
namespace {

// How long a blocked read sleeps on standard input before it looks at the display's ring again.
constexpr int kStdinPollMs = 50;

bool scan_code_follows = false;   // the last key returned was the 0 of an extended key
bool extended_from_ring = false;  // that 0 came from the ring, else from standard input

DisplayHeader* ring() {
  const DisplayRef display = program_display();
  return display ? &display.header() : nullptr;
}

// Sleeps until a key may have arrived; ends the program when none ever can.
void wait_for_key() {
  if (!stdin_has_ended()) {
    take_stdin(kStdinPollMs);
    return;
  }
  DisplayHeader* header = ring();
  if (header == nullptr || !host::keyboard_attached(*header)) {
    std::fprintf(stderr,
                 "no more keys can arrive: standard input has ended and no monitor is attached\n");
    end_program(kExitNoInput);
  }
  const std::uint32_t tail = load_shared(header->key_tail);
  if (tail != load_shared(header->key_head)) return;
  host::wait_for_keys(*header, tail);
}

// Tells the host's recorders that a key read begins (EGA_SNAPSHOTS natively).
void take_snapshot() {
  const DisplayRef display = program_display();
  if (display) host::key_read_begins(display.memory(), settings().snapshot_folder);
}

std::uint8_t deliver(std::uint8_t key, bool from_ring) {
  const bool scan_code = scan_code_follows;
  scan_code_follows = key == kKeyExtended && !scan_code_follows;
  extended_from_ring = from_ring;
  if (!scan_code) key_delivered(key);
  return key;
}

// The scan code after a 0, from where the 0 came: the two are one key, and nothing (no
// Ctrl-Break, no key of the other source) comes between them.
bool take_scan_code(DisplayHeader* header, std::uint8_t& key) {
  if (extended_from_ring) return header != nullptr && pop_key(*header, key);
  return take_stdin_key(key);
}

// True once the ring's keys typed before the oldest pending Ctrl-Break have all been read.
bool break_is_next(const DisplayHeader* header) {
  if (header == nullptr) return true;
  return static_cast<std::int32_t>(load_shared(header->key_head) - oldest_break_mark()) >= 0;
}

}  // namespace
}  // namespace ega

using namespace ega;

// Keys in the order typed: the scan code of an extended key right after its 0; then what came
// from standard input; a pending Ctrl-Break once the ring's keys typed before it are read (with
// the break check on it ends the program at once); then the ring's keys.
std::uint8_t read_key() {
  if (!scan_code_follows) {
    // On the way to a seek's prompt, the prompts before it are answered at once. Their
    // snapshots (EGA_SNAPSHOTS) are written again as they were, so that the numbers of those
    // that follow go on from them instead of writing over the first.
    const bool answered = answer_while_seeking();
    take_snapshot();
    if (answered) return deliver(kKeyEnter, false);
  }
  for (;;) {
    // A paused machine takes no key; a stop ends the program wherever it waits.
    hold_key_read_while_still();
    DisplayHeader* header = ring();
    std::uint8_t key = 0;
    if (scan_code_follows && take_scan_code(header, key)) return deliver(key, extended_from_ring);
    const bool breaking = pending_breaks() > 0;
    if (breaking) honour_break_check();
    if (take_stdin_key(key)) return deliver(key, false);
    if (breaking && break_is_next(header)) {
      take_break();
      return deliver(kKeyBreak, false);
    }
    if (header != nullptr && pop_key(*header, key)) return deliver(key, true);
    if (breaking) {  // a mark past the ring's keys (a ring emptied by a reset): none is earlier
      take_break();
      return deliver(kKeyBreak, false);
    }
    if (!take_stdin(0)) wait_for_key();
  }
}

bool key_pressed() {
  if (pending_breaks() > 0) {
    honour_break_check();
    return true;
  }
  if (stdin_key_waiting()) return true;
  if (DisplayHeader* header = ring(); header != nullptr && ring_has_key(*header)) return true;
  take_stdin(0);
  return stdin_key_waiting() || pending_breaks() > 0;
}
