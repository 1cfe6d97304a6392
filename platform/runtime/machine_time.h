// What the clock (clock.cpp) gives the rest of the platform layer inside it: its start, the
// time the machine stood still, the hold of a key read while paused, the end on a stop, and
// the page flip's bookkeeping; and the seeks' (seeking.cpp, seek_replay.cpp). The programs never
// include this header.
#pragma once

#include <cstdint>

namespace ega {

// The clock's part of the start-up, once the display is attached: stops asked for before now
// are not this program's, and its EGA_SPEED is shown in the display for the monitor.
void start_clock();
// The time the machine has stood still (paused) since the program started, in nanoseconds.
std::int64_t time_stood_still_ns();
// At a key read: sleeps while the machine stands still; ends the program on a stop.
void hold_key_read_while_still();
// At each page flip, shown at `monotonic_ns` on the host's clock: the step it takes, the flip
// and its time for the recorder, and the wait for an attached recorder to take the picture.
void page_flipped(std::int64_t monotonic_ns);

// The pacer's count of seek commands taken: a seek command counted after it is this program's.
void seeks_taken_up_to(std::uint32_t seek_count);

// Seeking: the machine's back, seek N and restart. The program runs itself again and, up to
// the prompt asked for, skips its pauses and answers its prompts with Enter, showing and
// recording nothing on its way.
//
// The seek in progress (seeking.cpp), which the clock and the key read ask.
struct SeekState {
  std::uint32_t target = 0;   // the prompt count where the seek ends; 0: not seeking
  bool prompt_ended = true;   // the next key read begins another prompt
  std::uint32_t prompts = 0;  // prompts begun by this run
};
SeekState& seek_state();
// True while the program replays its way to the prompt asked for.
bool seeking();
// After every key delivered: an Enter ends the prompt, so the next key read begins another.
void key_delivered(std::uint8_t key);
// A pause was made: the next key read begins another prompt.
void note_pause();
// Carries out the seek command given: `waiting` at a key read or running after one. Ends the
// program, which starts again on its way to the prompt asked for (returns only without a
// display, where no seek can be asked for).
void take_seek(bool waiting);
// Ends the program so that it starts again: the host starts it at once (natively), or once it
// has ended (the page). A host that cannot ends it as a stop does, the launcher's menu again.
[[noreturn]] void run_again();

// The replay (seek_replay.cpp), which calls the clock.
// At start-up, after start_clock: takes up a seek left to this program by its own earlier run;
// a program that starts afresh runs at its own EGA_SPEED, not paused, not blank.
void start_seeking();
// At the start of a key read (not the scan code of an extended key): counts the prompt; true
// when the read is to be answered with Enter on the way to a seek's prompt.
bool answer_while_seeking();

}  // namespace ega
