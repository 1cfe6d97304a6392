// The pause arithmetic of the machine's clock, written once for every host: a pause of n
// milliseconds at the speed in force, to an absolute deadline chained from the previous one so
// that a run never drifts, standing still while the machine is paused (a pause in progress
// keeps what it had left, a speed change scales what it has left) and ending when a stop or a
// seek is asked for. The host gives the clock and the
// sleep through MachineClock, so tests drive it with a clock of their own.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/machine/controls.h"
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

// What ends a wait of the machine's: a stop first, then a seek; kDone for neither.
Paced interruption(const Pacer& pacer, const DisplayHeader* header);

// The factor of real time that a pause runs at now: the live speed when one is set (within the
// machine's range, whatever the header holds).
double speed_now(const DisplayHeader* header, double setting_speed);

inline constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;
// A caller back within this time of the previous deadline is on time: its next pause is
// counted from that deadline, so that the small lateness of each wake-up never adds up over a
// run of consecutive pauses. A caller that did work of its own in between starts afresh.
inline constexpr std::int64_t kOnTimeNs = 2 * kNanosecondsPerMillisecond;

// The two waits below take the clock as its own type (any MachineClock), so that a host's
// final clock is called directly: the browser's host resumes a sleep only through direct calls.

// Returns at once while the machine runs; while it stands still, sleeps until it runs again
// (or a stop or seek is asked for), counting the time in stood_still_ns.
template <class Clock>
Paced hold_while_still(Pacer& pacer, Clock& clock, DisplayHeader* header) {
  if (header == nullptr) return Paced::kDone;
  std::int64_t since = kNoDeadline;
  while (interruption(pacer, header) == Paced::kDone) {
    const ControlState state = read_controls(*header);
    if (!state.paused || state.steps > 0) break;
    if (since == kNoDeadline) since = clock.now_ns();
    clock.sleep(kNoDeadline, state.counter, true);
  }
  if (since != kNoDeadline) pacer.stood_still_ns += clock.now_ns() - since;
  return interruption(pacer, header);
}

// Pauses `ms` milliseconds at `setting_speed` (a factor, 0 no pauses) or the live speed of the
// display's controls when one is set; when the live speed changes during the pause, the time
// it has left is scaled to the new speed. Without a display (`header` null) only the setting
// counts.
template <class Clock>
Paced pace(Pacer& pacer, Clock& clock, DisplayHeader* header, std::uint16_t ms,
           double setting_speed) {
  if (const Paced held = hold_while_still(pacer, clock, header); held != Paced::kDone) return held;
  double speed = speed_now(header, setting_speed);
  if (ms == 0 || !(speed > 0)) return Paced::kDone;
  const auto length = static_cast<std::int64_t>(ms * kNanosecondsPerMillisecond / speed);
  std::int64_t now = clock.now_ns();
  const bool on_time =
      pacer.previous_deadline != kNoDeadline && now - pacer.previous_deadline <= kOnTimeNs;
  std::int64_t deadline = (on_time ? pacer.previous_deadline : now) + length;
  while (now < deadline) {
    if (const Paced asked = interruption(pacer, header); asked != Paced::kDone) return asked;
    if (const double changed = speed_now(header, setting_speed); changed != speed) {
      // A new speed reaches the pause in progress: what it has left, at the new speed.
      if (!(changed > 0)) break;
      deadline =
          now + static_cast<std::int64_t>(static_cast<double>(deadline - now) * speed / changed);
      speed = changed;
      continue;
    }
    if (header != nullptr && machine_stands_still(*header)) {
      // The pause keeps what it had left and goes on from there on resume.
      const std::int64_t left = deadline - now;
      if (const Paced held = hold_while_still(pacer, clock, header); held != Paced::kDone) {
        return held;
      }
      deadline = clock.now_ns() + left;
    } else {
      const std::uint32_t seen = header != nullptr ? read_controls(*header).counter : 0;
      if (header == nullptr || !machine_stands_still(*header)) clock.sleep(deadline, seen, false);
    }
    now = clock.now_ns();
  }
  pacer.previous_deadline = std::min(deadline, now);
  return Paced::kDone;
}

}  // namespace ega
