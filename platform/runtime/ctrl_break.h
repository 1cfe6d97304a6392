// The bookkeeping of Ctrl-Break presses inside the platform layer: they come from the host
// (Ctrl-C in the terminal), from the display's keyboard (its break_count) and from standard
// input (byte 3); ctrl_break.cpp keeps the count, the key read and the screen write consume it.
#pragma once

#include <cstdint>

#include "platform/machine/display.h"

namespace ega {

// At start-up, once the display is attached: presses counted before now are not this
// program's, and the break check is on.
void start_breaks(const DisplayHeader& header);
// Takes in the Ctrl-Break presses that happened since the last call and returns how many are
// pending, without consuming them.
int pending_breaks();
// Consumes one pending break, the oldest.
void take_break();
// Where the oldest pending break stands among the ring's keys: the ring's key_tail when it was
// pressed. The ring's keys before it were typed before it and are read first.
std::uint32_t oldest_break_mark();
// Counts one Ctrl-Break read from standard input.
void add_break();
// At a key read or screen write: with the break check on and a break pending, ends the
// program with kExitBreak.
void honour_break_check();

}  // namespace ega
