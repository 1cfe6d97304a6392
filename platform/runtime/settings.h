// The settings of the emulated machine, read from the environment once at start-up (see
// start_platform in console.h) by settings.cpp; the clock, the heap and the recorders obey them
// (the recorders are the host's: they are handed their folders, host.h). The programs never
// include this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ega {

struct Settings {
  double speed = 1.0;                   // of real time: 2 twice as fast; 0 skips pauses
  std::size_t memory_limit = SIZE_MAX;  // bytes the heap may hand out
  bool memory_limited = false;          // EGA_MEMORY was given
  std::string snapshot_folder;          // EGA_SNAPSHOTS, empty when unset
  std::string frames_folder;            // EGA_FRAMES, empty when unset
};

Settings& settings();

// Reads and checks EGA_SPEED, EGA_MEMORY, EGA_DISPLAY, EGA_SNAPSHOTS and EGA_FRAMES, making the
// recorders' folders; a setting that cannot be understood or used ends the program with a
// message on standard error and kExitBadSetting.
void read_settings();

}  // namespace ega
