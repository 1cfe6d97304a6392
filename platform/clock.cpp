// The millisecond wait of the emulated machine: a sleep to an absolute deadline on the
// monotonic clock, scaled by EGA_SPEED. The old machine counted a calibrated busy loop instead;
// a modern clock gives the same pauses without burning the processor.
#include <time.h>

#include <cerrno>
#include <cstdint>

#include "platform/console.h"
#include "platform/console_state.h"

namespace ega {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;
// A caller back within this time of the previous deadline is on time: its next pause is
// counted from that deadline, so that the small lateness of each wake-up never adds up over a
// run of consecutive pauses. A caller that did work of its own in between starts afresh.
constexpr std::int64_t kOnTimeNs = 2 * kNanosecondsPerMillisecond;

std::int64_t previous_deadline = -1;

std::int64_t now_ns() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
}

void sleep_until(std::int64_t deadline) {
  const struct timespec until {
    static_cast<time_t>(deadline / kNanosecondsPerSecond),
        static_cast<long>(deadline % kNanosecondsPerSecond)
  };
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

}  // namespace
}  // namespace ega

void wait_ms(std::uint16_t n) {
  using namespace ega;
  const double speed = settings().speed;
  if (n == 0 || speed <= 0) return;
  const auto length = static_cast<std::int64_t>(n * speed * kNanosecondsPerMillisecond);
  const std::int64_t now = now_ns();
  const bool on_time = previous_deadline >= 0 && now - previous_deadline <= kOnTimeNs;
  const std::int64_t deadline = (on_time ? previous_deadline : now) + length;
  sleep_until(deadline);
  previous_deadline = deadline;
}
