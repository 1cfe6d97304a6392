// What the files of the console layer share inside the platform: the settings read at start-up,
// the break bookkeeping, the terminal's restore and the error numbers of failed system calls.
// console.cpp owns this state; keyboard, clock, heap and file readers use it. The programs and
// the rest of the platform never include this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ega {

// The settings of the emulated machine, from the environment (see start_platform).
struct Settings {
  double speed = 1.0;                   // factor on every pause; 0 skips pauses
  std::size_t memory_limit = SIZE_MAX;  // bytes the heap may hand out
  bool memory_limited = false;          // EGA_MEMORY was given
  std::string snapshot_folder;          // EGA_SNAPSHOTS, empty when unset
};

Settings& settings();

// Takes in the Ctrl-Break presses that happened since the last call (SIGINT, the display's
// break_count) and returns how many are pending, without consuming them.
int pending_breaks();
// Consumes one pending break.
void take_break();
// Counts one Ctrl-Break read from standard input.
void add_break();
// At a key read or screen write: with the break check on and a break pending, ends the
// program with kExitBreak.
void honour_break_check();

// The runtime error number for a failed system call's errno: the old system's numbers for
// "not found", "path not found" and "access denied", any other errno as it is.
int error_number_for(int error);
// The same for a failed open of `name`: a name whose folder does not exist is "path not found".
int open_error_number(const char* name, int error);
// Opens `name` with `flags` for a file reader; a failure, or a folder in the file's place, ends
// the program with the runtime error report at `place`. Gives the descriptor and the file's size.
int open_data_file(const char* name, int flags, const void* place, std::uint64_t& size);

}  // namespace ega
