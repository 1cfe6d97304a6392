// The keyboard of the emulated machine: keys from the display's ring (the monitor, `ega type`,
// the page) and from standard input (a terminal in raw mode, or a pipe or file byte by byte),
// turned into the old keyboard's characters and scan codes; the blocking read sleeps and never
// spins. The break bookkeeping is console.cpp's; reading bytes, and sleeping until a key may
// have come, are the host's (host.h).
#include <cstdio>
#include <deque>
#include <string>

#include "platform/machine/controls.h"
#include "platform/machine/display.h"
#include "platform/machine/host.h"
#include "platform/machine/program_display.h"
#include "platform/machine/shared_field.h"
#include "platform/runtime/console.h"
#include "platform/runtime/ctrl_break.h"
#include "platform/runtime/machine_time.h"
#include "platform/runtime/settings.h"

namespace ega {
namespace {

constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
// How long a blocked read sleeps on standard input before it looks at the display's ring again.
constexpr int kStdinPollMs = 50;
// The bytes of one escape sequence arrive together; a lone Escape key has nothing after it
// within this time.
constexpr int kEscapeSequenceMs = 25;
constexpr int kMaxSequenceBytes = 16;

// Keys translated from standard input and not yet taken (the scan code of an extended key
// waits here for the next read).
std::deque<std::uint8_t> queued_keys;
int pushed_back_byte = -1;  // a byte read after Escape that began no sequence
bool stdin_ended = false;
bool last_was_carriage_return = false;
bool scan_code_follows = false;   // the last key returned was the 0 of an extended key
bool extended_from_ring = false;  // that 0 came from the ring, else from standard input

struct SequenceKey {
  char final;
  int parameter;  // the first number of "ESC [ n ~" sequences; 0 for the lettered ones
  std::uint8_t scan_code;
};

// The escape sequences of the usual terminals for the keys without a character.
constexpr SequenceKey kSequenceKeys[] = {
    {'A', 0, 72},  {'B', 0, 80},  {'C', 0, 77},  {'D', 0, 75},  {'H', 0, 71},   {'F', 0, 79},
    {'P', 0, 59},  {'Q', 0, 60},  {'R', 0, 61},  {'S', 0, 62},  {'~', 1, 71},   {'~', 2, 82},
    {'~', 3, 83},  {'~', 4, 79},  {'~', 5, 73},  {'~', 6, 81},  {'~', 7, 71},   {'~', 8, 79},
    {'~', 11, 59}, {'~', 12, 60}, {'~', 13, 61}, {'~', 14, 62}, {'~', 15, 63},  {'~', 17, 64},
    {'~', 18, 65}, {'~', 19, 66}, {'~', 20, 67}, {'~', 21, 68}, {'~', 23, 133}, {'~', 24, 134},
};

// The Linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E".
constexpr std::uint8_t kConsoleFunctionKeys[] = {59, 60, 61, 62, 63};

DisplayHeader* ring() {
  const DisplayRef display = program_display();
  return display ? &display.header() : nullptr;
}

// One byte of standard input within `timeout_ms` (-1 when none came); notes its end.
int next_stdin_byte(int timeout_ms) {
  if (stdin_ended) return -1;
  return host::read_input_byte(timeout_ms, stdin_ended);
}

void queue_extended(std::uint8_t scan_code) {
  queued_keys.push_back(kKeyExtended);
  queued_keys.push_back(scan_code);
}

// After an Escape from the terminal: a cursor or function key's sequence becomes 0 and its
// scan code; anything else stays as the characters it is.
void translate_escape() {
  const int introducer = next_stdin_byte(kEscapeSequenceMs);
  if (introducer != '[' && introducer != 'O') {
    queued_keys.push_back(kEscape);
    pushed_back_byte = introducer;
    return;
  }
  std::string sequence;
  int parameter = 0;
  bool first_number = true;
  for (int i = 0; i < kMaxSequenceBytes; ++i) {
    const int byte = next_stdin_byte(kEscapeSequenceMs);
    if (byte < 0) break;
    sequence.push_back(static_cast<char>(byte));
    if (byte >= '0' && byte <= '9') {
      if (first_number) parameter = std::min(parameter * 10 + (byte - '0'), 1000);
      continue;
    }
    if (byte == ';') {
      first_number = false;
      continue;
    }
    if (byte == '[' && sequence.size() == 1 && introducer == '[') continue;
    if (sequence.size() == 2 && sequence[0] == '[' && byte >= 'A' && byte <= 'E') {
      queue_extended(kConsoleFunctionKeys[byte - 'A']);
      return;
    }
    for (const SequenceKey& key : kSequenceKeys) {
      const bool numbered = key.final == '~';
      if (key.final == byte && (numbered ? key.parameter == parameter : true)) {
        queue_extended(key.scan_code);
        return;
      }
    }
    break;
  }
  queued_keys.push_back(kEscape);
  queued_keys.push_back(static_cast<std::uint8_t>(introducer));
  for (const char c : sequence) queued_keys.push_back(static_cast<std::uint8_t>(c));
}

// One byte of standard input as the keyboard gives it: 3 is Ctrl-Break (with the check off, a
// key 3 in the order typed), CR is Enter, an escape sequence of the terminal is an extended
// key. A terminal in raw mode gives Enter as CR and Ctrl+J as LF, so its LF is 10, as the old
// keyboard gave Ctrl+J; in a pipe or a file a lone LF is Enter too, so that lines of text
// answer prompts, and CR LF is one Enter.
void translate(std::uint8_t byte) {
  const bool after_carriage_return = last_was_carriage_return;
  last_was_carriage_return = byte == kCarriageReturn;
  if (byte == kKeyBreak) {
    if (break_check()) {
      add_break();
    } else {
      queued_keys.push_back(kKeyBreak);
    }
  } else if (byte == kCarriageReturn) {
    queued_keys.push_back(kKeyEnter);
  } else if (byte == kLineFeed && host::input_is_terminal()) {
    queued_keys.push_back(kLineFeed);
  } else if (byte == kLineFeed) {
    if (!after_carriage_return) queued_keys.push_back(kKeyEnter);
  } else if (byte == kEscape && host::input_is_terminal()) {
    translate_escape();
  } else {
    queued_keys.push_back(byte);
  }
}

// Reads and translates one byte of standard input, waiting at most `timeout_ms`. True when
// a byte came.
bool take_stdin(int timeout_ms) {
  int byte = pushed_back_byte;
  pushed_back_byte = -1;
  if (byte < 0) byte = next_stdin_byte(timeout_ms);
  if (byte < 0) return false;
  translate(static_cast<std::uint8_t>(byte));
  return true;
}

// Sleeps until a key may have arrived; ends the program when none ever can.
void wait_for_key() {
  if (!stdin_ended) {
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

// The next key translated from standard input, if one waits.
bool take_queued(std::uint8_t& key) {
  if (queued_keys.empty()) return false;
  key = queued_keys.front();
  queued_keys.pop_front();
  return true;
}

// The scan code after a 0, from where the 0 came: the two are one key, and nothing (no
// Ctrl-Break, no key of the other source) comes between them.
bool take_scan_code(DisplayHeader* header, std::uint8_t& key) {
  if (extended_from_ring) return header != nullptr && pop_key(*header, key);
  return take_queued(key);
}

// True once the ring's keys typed before the oldest pending Ctrl-Break have all been read.
bool break_is_next(const DisplayHeader* header) {
  if (header == nullptr) return true;
  return static_cast<std::int32_t>(load_shared(header->key_head) - oldest_break_mark()) >= 0;
}

}  // namespace

bool terminal_can_resume() {
  return host::input_is_terminal() && !stdin_ended;
}

bool resume_from_terminal(int timeout_ms) {
  if (!terminal_can_resume()) return false;
  const std::size_t before = queued_keys.size();
  if (!take_stdin(timeout_ms)) return false;
  // The key that resumes is used up, its scan code too, as the PC's Pause key did.
  queued_keys.resize(before);
  if (DisplayHeader* header = ring()) take_resume_key(*header);
  return true;
}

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
    if (take_queued(key)) return deliver(key, false);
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
  if (!queued_keys.empty()) return true;
  if (DisplayHeader* header = ring(); header != nullptr && ring_has_key(*header)) return true;
  take_stdin(0);
  return !queued_keys.empty() || pending_breaks() > 0;
}
