// The pause arithmetic; see pacing.h.
#include "platform/machine/pacing.h"

#include <algorithm>

#include "platform/machine/controls.h"
#include "platform/machine/shared_field.h"

namespace ega {
namespace {

constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;
// A caller back within this time of the previous deadline is on time: its next pause is
// counted from that deadline, so that the small lateness of each wake-up never adds up over a
// run of consecutive pauses. A caller that did work of its own in between starts afresh.
constexpr std::int64_t kOnTimeNs = 2 * kNanosecondsPerMillisecond;

std::uint32_t stop_count(const DisplayHeader& header) {
  return load_shared(header.stop_count);
}

// The factor of real time that a pause runs at now: the live speed when one is set (within the
// machine's range, whatever the header holds).
double speed_now(const DisplayHeader* header, double setting_speed) {
  if (header == nullptr) return setting_speed;
  const std::uint32_t live = speed_in_range(load_shared(header->live_speed));
  return live == kSpeedFromSetting ? setting_speed : speed_factor(live);
}

}  // namespace

void start_pacer(Pacer& pacer, const DisplayHeader* header) {
  pacer.stops_seen = header != nullptr ? stop_count(*header) : 0;
  pacer.seeks_seen = header != nullptr ? load_shared(header->seek_count) : 0;
}

bool stop_asked(const Pacer& pacer, const DisplayHeader* header) {
  return header != nullptr && stop_count(*header) != pacer.stops_seen;
}

bool seek_asked(const Pacer& pacer, const DisplayHeader* header) {
  return header != nullptr && load_shared(header->seek_count) != pacer.seeks_seen;
}

namespace {

// What ends a wait of the machine's: a stop first, then a seek.
Paced interruption(const Pacer& pacer, const DisplayHeader* header) {
  if (stop_asked(pacer, header)) return Paced::kStopped;
  if (seek_asked(pacer, header)) return Paced::kSeek;
  return Paced::kDone;
}

}  // namespace

Paced hold_while_still(Pacer& pacer, MachineClock& clock, DisplayHeader* header) {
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

Paced pace(Pacer& pacer, MachineClock& clock, DisplayHeader* header, std::uint16_t ms,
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
