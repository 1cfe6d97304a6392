// What the emulated machine asks of the host it runs on. The machine itself (the display's
// layout and protocol, the controls and the pause arithmetic: platform/machine/) and the old
// libraries over it (platform/runtime/, platform/graphics/) are written once; each host
// implements these few services once, in its own folder: platform/posix/ (the display file, the
// terminal, signals, PNG files) and platform/browser/ (the module's own memory, keys and timers
// of the page). Nothing but the platform layer calls them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/machine/display.h"

namespace ega::host {

// ---------------------------------------------------------------------------------------------
// The display.
// ---------------------------------------------------------------------------------------------
// Attaches the program to its display, once, at start-up; nullptr and `error` (a message that
// says what is wrong and what to do) when it cannot be used.
DisplayMemory* attach_program_display(std::string& error);

// The producers' exclusion on a display's key ring (other producers may be other processes):
// taken before push_keys writes into the ring, released after.
void lock_key_ring(const DisplayHeader& header);
void unlock_key_ring(const DisplayHeader& header);

// Wakes whoever sleeps in wait_for_keys on this display (after keys or a Ctrl-Break).
void wake_key_readers(DisplayHeader& header);

// Sleeps until the ring's key_tail is no longer `tail`, a Ctrl-Break may have come, or a
// while has passed (the caller looks again either way).
void wait_for_keys(DisplayHeader& header, std::uint32_t tail);

// True while something that can still give keys to the display is attached (the monitor
// window; the page).
bool keyboard_attached(const DisplayHeader& header);

// ---------------------------------------------------------------------------------------------
// The machine's controls (platform/machine/controls.h) and the recorder.
// ---------------------------------------------------------------------------------------------
// Wakes whoever sleeps until the controls change: a paused program, a key read, a recorder.
void wake_controls(DisplayHeader& header);
// Sleeps until monotonic_ns() reaches `deadline` (-1: no deadline, the caller looks again after
// a while), or until the display's control_counter is no longer `seen`.
void wait_for_controls(DisplayHeader& header, std::uint32_t seen, std::int64_t deadline);
// At page flip `flip` (the flip_count it set): wakes whoever waits for flips (the monitor, a
// recorder) and, while a recorder is attached, waits until it has taken the picture, or a while
// when it does not answer.
void announce_flip(DisplayHeader& header, std::uint32_t flip);

// ---------------------------------------------------------------------------------------------
// Running the program again, for the machine's seeks (platform/seeking.cpp).
// ---------------------------------------------------------------------------------------------
// This program's identity on the display (its process id natively), for seek_pid.
std::int32_t program_identity();
// True while the program of that identity runs.
bool program_running(std::int32_t identity);
// Starts this program again from its beginning, with the same arguments, folder, environment
// and display: natively the process replaces itself by its own executable, keeping its process
// id (so a launcher waiting for it sees one program), and returns only when it cannot (false,
// after saying why); in the browser it returns true at once, and the page starts the program
// again once it has ended with kExitRunAgain (platform/runtime/console.h). `stood_still_ns`,
// the time this run's machine stood still, stays left out of the recorders' times after it.
bool run_program_again(std::int64_t stood_still_ns);

// ---------------------------------------------------------------------------------------------
// The clock.
// ---------------------------------------------------------------------------------------------
// The machine's monotonic clock in nanoseconds, from an arbitrary start.
std::int64_t monotonic_ns();
// Sleeps until monotonic_ns() reaches `deadline`; at once when it has passed.
void sleep_until(std::int64_t deadline);

// ---------------------------------------------------------------------------------------------
// Standard input and the terminal.
// ---------------------------------------------------------------------------------------------
// Prepares the program's input once at start-up: a terminal in raw mode (restored on every
// way out), Ctrl-C counted as Ctrl-Break.
void start_input();
// Gives the terminal back its settings, if they were changed.
void restore_input();
// True when standard input is a terminal (its escape sequences are keys).
bool input_is_terminal();
// One byte of standard input within `timeout_ms`, -1 when none came; `ended` set once standard
// input has ended for good.
int read_input_byte(int timeout_ms, bool& ended);
// The Ctrl-Break presses of the host's own (Ctrl-C in the terminal) since the last call.
unsigned take_interrupts();

// ---------------------------------------------------------------------------------------------
// The rest of the runtime.
// ---------------------------------------------------------------------------------------------
// The place of a code address as the program's file gives it (what a person looks it up by).
std::uintptr_t place_in_program(const void* return_address);
// Bytes the heap may still take from the host.
std::size_t free_memory();

// The recorders: told before each key read (EGA_SNAPSHOTS natively) and whenever SetVisualPage
// brings a page into view (EGA_FRAMES natively; the page's own view in the browser).
// `shown_ns` is the machine's time of the flip: the monotonic clock less the time the machine
// stood still (paused) since the program started. `folder` is the one the settings name
// (EGA_SNAPSHOTS, EGA_FRAMES), empty when unset; the browser host has its own view instead.
void key_read_begins(const DisplayMemory& memory, const std::string& folder);
void page_shown(const DisplayMemory& memory, int page, std::int64_t shown_ns,
                const std::string& folder);

}  // namespace ega::host
