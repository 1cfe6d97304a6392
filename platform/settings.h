// The settings of the emulated machine, read from the environment once at start-up (see
// start_platform in console.h) by console.cpp; the clock, the heap and the recorders obey them.
// The programs and the rest of the platform never include this header.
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

}  // namespace ega
