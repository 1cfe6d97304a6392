// What the POSIX host's recorders (recorders.cpp) keep over a seek, when the program replaces
// itself by a new run of its own executable (run_again.cpp).
#pragma once

#include <cstdint>

namespace ega::host {

// Called just before the program starts itself again: hands the frame recorder's state (the
// frames numbered so far, the origin of their times, the open index) to the run that follows,
// through its environment, so that EGA_FRAMES goes on where it was. `stood_still_ns` is the
// time this run stood still, left out of the next run's frame times too.
void hand_over_frames(std::int64_t stood_still_ns);

}  // namespace ega::host
