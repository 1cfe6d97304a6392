// The millisecond wait's arithmetic, on a clock the test controls: a pause sleeps until its
// length has passed, the speed divides it (2 twice as fast), consecutive pauses chain their
// deadlines so that a run never drifts, and a caller that worked in between starts afresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/runtime/console.h"
#include "platform/runtime/settings.h"
#include "tests/support/fake_pause_clock.h"

namespace {

constexpr std::int64_t kMs = FakePauseClock::kMillisecond;
constexpr std::int64_t kStart = FakePauseClock::kStart;

TEST(Pause, SleepsUntilItsLengthHasPassed) {
  FakePauseClock clock;
  wait_ms(50);
  EXPECT_EQ(clock.deadlines(), std::vector<std::int64_t>{kStart + 50 * kMs});
  EXPECT_EQ(clock.now(), kStart + 50 * kMs);
}

struct SpeedCase {
  double speed;
  std::uint16_t n;
  std::int64_t sleeps_ns;  // -1: no sleep at all
};

void PrintTo(const SpeedCase& c, std::ostream* out) {
  *out << c.n << " ms at speed " << c.speed;
}

class PauseAtSpeed : public testing::TestWithParam<SpeedCase> {};

TEST_P(PauseAtSpeed, LastsItsLengthDividedByTheSpeed) {
  const SpeedCase c = GetParam();
  FakePauseClock clock;
  ega::settings().speed = c.speed;
  wait_ms(c.n);
  if (c.sleeps_ns < 0) {
    EXPECT_TRUE(clock.deadlines().empty());
  } else {
    EXPECT_EQ(clock.deadlines(), std::vector<std::int64_t>{kStart + c.sleeps_ns});
  }
}

INSTANTIATE_TEST_SUITE_P(Pause, PauseAtSpeed,
                         testing::Values(SpeedCase{1, 50, 50 * kMs}, SpeedCase{2, 50, 25 * kMs},
                                         SpeedCase{0.5, 50, 100 * kMs}, SpeedCase{1, 1, 1 * kMs},
                                         SpeedCase{1, 65535, 65535 * kMs}, SpeedCase{0, 50, -1},
                                         SpeedCase{1, 0, -1}));

// Each wake-up a little late (within the on-time margin): the deadlines still fall on the
// exact multiples of the pause, so the hundredth pause ends where a hundred pauses should.
TEST(Pause, ConsecutivePausesKeepToTheirDeadlinesWithoutDrift) {
  FakePauseClock clock;
  clock.wake_late_by(kMs);
  for (int i = 0; i < 100; ++i) wait_ms(50);
  ASSERT_EQ(clock.deadlines().size(), 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(clock.deadlines()[i], kStart + (i + 1) * 50 * kMs) << "pause " << i + 1;
  }
}

// A caller that comes back well after its deadline (it drew for a while) counts its next pause
// from now: a late frame is not made up for by cutting the next one short.
TEST(Pause, ACallerBackLateCountsItsNextPauseFromNow) {
  FakePauseClock clock;
  wait_ms(50);
  clock.advance(10 * kMs);
  wait_ms(50);
  EXPECT_EQ(clock.deadlines().back(), kStart + 50 * kMs + 10 * kMs + 50 * kMs);
}

}  // namespace
