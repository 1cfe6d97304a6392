// The clock behind the millisecond wait (wait_ms in console.h): the host's monotonic clock, or
// one that a test controls, so that the pause arithmetic can be shown without real time passing.
#pragma once

#include <cstdint>

namespace ega {

struct PauseClock {
  std::int64_t (*now_ns)();                       // monotonic time in nanoseconds
  void (*sleep_until)(std::int64_t deadline_ns);  // returns once now_ns() has reached it
};

// The host's monotonic clock and its sleep (host.h).
PauseClock host_pause_clock();

// The clock wait_ms uses from now on. A new clock starts a new chain of deadlines.
void set_pause_clock(const PauseClock& clock);

}  // namespace ega
