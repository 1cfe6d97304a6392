// The Ctrl-Break presses of the emulated machine (ctrl_break.h) and the break check
// (console.h): the presses counted from the host (Ctrl-C in the terminal), the display's
// keyboard (its break_count) and standard input (byte 3), each marked with where it stands
// among the ring's keys, until the key read or the screen write consumes them.
#include "platform/runtime/ctrl_break.h"

#include <algorithm>
#include <deque>

#include "platform/machine/host.h"
#include "platform/machine/program_display.h"
#include "platform/machine/shared_field.h"
#include "platform/runtime/console.h"

namespace ega {
namespace {

// More Ctrl-Break presses than this between two key reads count as this many: a corrupt or
// wrapped break_count must not turn into billions of keys.
constexpr std::uint32_t kMaxBreaksAtOnce = 16;

bool break_check_on = true;

// One entry per pending Ctrl-Break: the ring's key_tail when it was pressed, so that the keys
// typed before it are read before it.
std::deque<std::uint32_t> break_marks;
std::uint32_t seen_break_count = 0;

// The ring's key_tail now; 0 without a display.
std::uint32_t ring_tail() {
  return program_display() ? load_shared(program_display().header().key_tail) : 0;
}

void note_breaks(unsigned count, std::uint32_t mark) {
  for (unsigned i = 0; i < count && break_marks.size() < kMaxBreaksAtOnce; ++i) {
    break_marks.push_back(mark);
  }
}

}  // namespace

void start_breaks(const DisplayHeader& header) {
  seen_break_count = load_shared(header.break_count);
  break_check_on = true;
}

int pending_breaks() {
  // Ctrl-C in the terminal: the terminal drops what was typed before it, so only the ring's
  // keys can be earlier, and those already in it are.
  note_breaks(host::take_interrupts(), ring_tail());
  if (program_display()) {
    const DisplayHeader& header = program_display().header();
    const std::uint32_t count = load_shared(header.break_count);
    // The count before the mark: press_break writes the mark first.
    note_breaks(std::min(count - seen_break_count, kMaxBreaksAtOnce),
                load_shared(header.break_tail));
    seen_break_count = count;
  }
  return static_cast<int>(break_marks.size());
}

void take_break() {
  if (!break_marks.empty()) break_marks.pop_front();
}

void add_break() {
  note_breaks(1, ring_tail());
}

std::uint32_t oldest_break_mark() {
  return break_marks.empty() ? ring_tail() : break_marks.front();
}

void honour_break_check() {
  if (break_check_on && pending_breaks() > 0) end_program(kExitBreak);
}

}  // namespace ega

using namespace ega;

void set_break_check(bool on) {
  break_check_on = on;
}
bool break_check() {
  return break_check_on;
}
