// The pause arithmetic of the machine's clock, written once for every host: a pause of n
// milliseconds at the speed in force, to an absolute deadline chained from the previous one so
// that a run never drifts, standing still while the machine is paused (a pause in progress
// keeps what it had left, a speed change scales what it has left) and ending when a stop or a
// seek is asked for. The host gives the clock and the
// sleep through MachineClock, so tests drive it with a clock of their own.
#pragma once

#include <cstdint>

#include "platform/machine/display.h"

namespace ega {

inline constexpr std::int64_t kNoDeadline = -1;

// What a host gives the pacer: the monotonic time and a sleep that ends at a deadline or when
// the controls change, whichever comes first (it may also end early, for any reason).
class MachineClock {
 public:
  virtual ~MachineClock() = default;
  // Monotonic time in nanoseconds.
  virtual std::int64_t now_ns() = 0;
  // Sleeps until `deadline` (kNoDeadline: no deadline), or until the display's control_counter
  // is no longer `seen`. `standing_still` says that the machine is paused: the host may then
  // take a key press of its own keyboard as the resume.
  virtual void sleep(std::int64_t deadline, std::uint32_t seen, bool standing_still) = 0;
};

// The pacer's memory from one pause to the next.
struct Pacer {
  std::int64_t previous_deadline = kNoDeadline;
  std::int64_t stood_still_ns = 0;  // time the machine stood still: left out of its time
  std::uint32_t stops_seen = 0;     // the display's stop_count when the program started
  std::uint32_t seeks_seen = 0;     // its seek_count then, or when it last took a seek
};

enum class Paced { kDone, kStopped, kSeek };

// At the program's start: stops and seeks asked for before it are not its own.
void start_pacer(Pacer& pacer, const DisplayHeader* header);

// True once a stop has been asked for since the program started.
bool stop_asked(const Pacer& pacer, const DisplayHeader* header);
// True once a seek (back, seek N, restart) has been asked for that the program has not taken.
bool seek_asked(const Pacer& pacer, const DisplayHeader* header);

// Pauses `ms` milliseconds at `setting_speed` (a factor, 0 no pauses) or the live speed of the
// display's controls when one is set; when the live speed changes during the pause, the time
// it has left is scaled to the new speed. Without a display (`header` null) only the setting
// counts.
Paced pace(Pacer& pacer, MachineClock& clock, DisplayHeader* header, std::uint16_t ms,
           double setting_speed);

// Returns at once while the machine runs; while it stands still, sleeps until it runs again
// (or a stop or seek is asked for), counting the time in stood_still_ns.
Paced hold_while_still(Pacer& pacer, MachineClock& clock, DisplayHeader* header);

}  // namespace ega
