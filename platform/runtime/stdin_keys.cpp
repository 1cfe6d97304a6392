// The keys of standard input: a terminal in raw mode, or a pipe or file byte by byte, turned
// into the old keyboard's characters and scan codes and queued for the key read (keyboard.cpp);
// and a key press on that terminal resuming a paused machine, which the clock (clock.cpp) looks
// for while it stands still. Reading the bytes is the host's (host.h); the Ctrl-Break count is
// ctrl_break.cpp's.
#include "platform/runtime/stdin_keys.h"

#include <algorithm>
#include <deque>
#include <string>

#include "platform/machine/controls.h"
#include "platform/machine/host.h"
#include "platform/machine/program_display.h"
#include "platform/runtime/console.h"
#include "platform/runtime/ctrl_break.h"

namespace ega {
namespace {

constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kLineFeed = 10;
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

}  // namespace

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

bool take_stdin_key(std::uint8_t& key) {
  if (queued_keys.empty()) return false;
  key = queued_keys.front();
  queued_keys.pop_front();
  return true;
}

bool stdin_key_waiting() {
  return !queued_keys.empty();
}

bool stdin_has_ended() {
  return stdin_ended;
}

bool terminal_can_resume() {
  return host::input_is_terminal() && !stdin_ended;
}

bool resume_from_terminal(int timeout_ms) {
  if (!terminal_can_resume()) return false;
  const std::size_t before = queued_keys.size();
  if (!take_stdin(timeout_ms)) return false;
  // The key that resumes is used up, its scan code too, as the PC's Pause key did.
  queued_keys.resize(before);
  if (const DisplayRef display = program_display()) take_resume_key(display.header());
  return true;
}

}  // namespace ega
