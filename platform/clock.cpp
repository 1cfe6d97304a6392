// The millisecond wait of the emulated machine: a sleep to an absolute deadline on the
// monotonic clock, scaled by EGA_SPEED. The old machine counted a calibrated busy loop instead;
// a modern clock gives the same pauses without burning the processor. The clock itself is the
// host's (or a test's, pause_clock.h); the arithmetic here is the same on every host.
#include <cstdint>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/pause_clock.h"
#include "platform/settings.h"

namespace ega {
namespace {

constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;
// A caller back within this time of the previous deadline is on time: its next pause is
// counted from that deadline, so that the small lateness of each wake-up never adds up over a
// run of consecutive pauses. A caller that did work of its own in between starts afresh.
constexpr std::int64_t kOnTimeNs = 2 * kNanosecondsPerMillisecond;

constinit PauseClock pause_clock{host::monotonic_ns, host::sleep_until};
std::int64_t previous_deadline = -1;

}  // namespace

PauseClock host_pause_clock() {
  return PauseClock{host::monotonic_ns, host::sleep_until};
}

void set_pause_clock(const PauseClock& chosen) {
  pause_clock = chosen;
  previous_deadline = -1;
}

}  // namespace ega

void wait_ms(std::uint16_t n) {
  using namespace ega;
  const double speed = settings().speed;
  if (n == 0 || speed <= 0) return;
  const auto length = static_cast<std::int64_t>(n * speed * kNanosecondsPerMillisecond);
  const std::int64_t now = pause_clock.now_ns();
  const bool on_time = previous_deadline >= 0 && now - previous_deadline <= kOnTimeNs;
  const std::int64_t deadline = (on_time ? previous_deadline : now) + length;
  pause_clock.sleep_until(deadline);
  previous_deadline = deadline;
}
