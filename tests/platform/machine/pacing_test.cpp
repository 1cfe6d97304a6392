// The pause arithmetic on a clock the test controls: a pause's length at each speed, the
// chained deadlines that keep a run from drifting, a pause that stands still while the machine
// is paused and goes on with what it had left, the live speed from the next pause on, a step,
// and a stop.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/machine/controls.h"
#include "platform/machine/display.h"
#include "platform/machine/pacing.h"

namespace {

using ega::DisplayHeader;
using ega::Paced;

constexpr std::int64_t kMs = 1'000'000;  // nanoseconds

// A clock that moves only when the pacer sleeps: to the deadline, or to the next of the test's
// events, which change the controls at their time (as another process would).
class TestClock : public ega::MachineClock {
 public:
  struct Event {
    std::int64_t at;
    std::function<void()> change;
  };

  std::int64_t now_ns() override { return now_; }

  void sleep(std::int64_t deadline, std::uint32_t, bool standing_still) override {
    ++sleeps_;
    if (standing_still) ++still_sleeps_;
    const std::int64_t next = events_.empty() ? ega::kNoDeadline : events_.front().at;
    if (next != ega::kNoDeadline && (deadline == ega::kNoDeadline || next <= deadline)) {
      now_ = std::max(now_, next);
      const auto change = events_.front().change;
      events_.erase(events_.begin());
      change();
      return;
    }
    // A sleep with neither deadline nor event would last for ever: the test fails, and time
    // jumps so that it ends.
    if (deadline == ega::kNoDeadline) {
      ADD_FAILURE() << "a sleep that nothing ends, at " << now_ / kMs << " ms";
      ++stuck_;
      if (stuck_ > 3) throw std::runtime_error("stuck");
      now_ += 1000 * kMs;
      return;
    }
    now_ = std::max(now_, deadline);
  }

  void at(std::int64_t ms, std::function<void()> change) {
    events_.push_back({ms * kMs, std::move(change)});
  }
  void advance(std::int64_t ns) { now_ += ns; }
  std::int64_t ms() const { return now_ / kMs; }
  int sleeps() const { return sleeps_; }
  int still_sleeps() const { return still_sleeps_; }

 private:
  std::int64_t now_ = 1000 * kMs;
  std::vector<Event> events_;
  int sleeps_ = 0;
  int still_sleeps_ = 0;
  int stuck_ = 0;
};

class Pacing : public testing::Test {
 protected:
  DisplayHeader& header() { return *header_; }
  std::unique_ptr<DisplayHeader> header_ = std::make_unique<DisplayHeader>();
  TestClock clock_;
  ega::Pacer pacer_;
};

struct SpeedCase {
  std::string name;
  double setting;
  std::uint32_t live;
  std::uint16_t pause_ms;
  std::int64_t expected_ms;
};

std::ostream& operator<<(std::ostream& out, const SpeedCase& c) {
  return out << c.name;
}

class PauseLength : public Pacing, public testing::WithParamInterface<SpeedCase> {};

TEST_P(PauseLength, FollowsTheSpeedInForce) {
  const SpeedCase& c = GetParam();
  header().live_speed = c.live;
  const std::int64_t start = clock_.ms();
  EXPECT_EQ(ega::pace(pacer_, clock_, &header(), c.pause_ms, c.setting), Paced::kDone);
  EXPECT_EQ(clock_.ms() - start, c.expected_ms);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, PauseLength,
    testing::Values(SpeedCase{"RealTime", 1.0, ega::kSpeedFromSetting, 500, 500},
                    SpeedCase{"TwiceAsFast", 2.0, ega::kSpeedFromSetting, 500, 250},
                    SpeedCase{"HalfAsFast", 0.5, ega::kSpeedFromSetting, 500, 1000},
                    SpeedCase{"SettingOfNoPauses", 0.0, ega::kSpeedFromSetting, 500, 0},
                    SpeedCase{"LiveQuarterOverTheSetting", 2.0, 250, 100, 400},
                    SpeedCase{"LiveEightTimes", 1.0, 8000, 400, 50},
                    SpeedCase{"LiveNoPauses", 1.0, ega::kSpeedNoPauses, 500, 0},
                    // a live speed that no control writes is the fastest, not faster
                    SpeedCase{"DamagedLiveSpeed", 1.0, 0x8000'0000, 60000, 60},
                    SpeedCase{"ZeroMilliseconds", 1.0, ega::kSpeedFromSetting, 0, 0}),
    [](const testing::TestParamInfo<SpeedCase>& param) { return param.param.name; });

TEST_F(Pacing, ChainsDeadlinesSoThatLateWakeUpsDoNotAddUp) {
  for (int frame = 0; frame < 10; ++frame) {
    ega::pace(pacer_, clock_, &header(), 50, 1.0);
    clock_.advance(kMs);  // drawing the next frame, and a late wake-up
  }
  // Ten 50 ms pauses end 500 ms after the start, plus only the last frame's drawing.
  EXPECT_EQ(clock_.ms(), 1000 + 500 + 1);
}

TEST_F(Pacing, StartsAfreshAfterWorkLongerThanTheOnTimeMargin) {
  ega::pace(pacer_, clock_, &header(), 50, 1.0);
  clock_.advance(10 * kMs);
  ega::pace(pacer_, clock_, &header(), 50, 1.0);
  EXPECT_EQ(clock_.ms(), 1000 + 50 + 10 + 50);
}

TEST_F(Pacing, APausedPauseKeepsWhatItHadLeft) {
  clock_.at(1200, [&] { ega::set_paused(header(), true); });
  clock_.at(5000, [&] { ega::set_paused(header(), false); });
  EXPECT_EQ(ega::pace(pacer_, clock_, &header(), 500, 1.0), Paced::kDone);
  // 200 ms ran before the pause, 300 ms after it.
  EXPECT_EQ(clock_.ms(), 5300);
  EXPECT_EQ(pacer_.stood_still_ns, 3800 * kMs);
  EXPECT_GT(clock_.still_sleeps(), 0);
}

TEST_F(Pacing, APauseStartedWhilePausedWaitsForTheResume) {
  ega::set_paused(header(), true);
  clock_.at(3000, [&] { ega::set_paused(header(), false); });
  ega::pace(pacer_, clock_, &header(), 100, 1.0);
  EXPECT_EQ(clock_.ms(), 3100);
  EXPECT_EQ(pacer_.stood_still_ns, 2000 * kMs);
}

TEST_F(Pacing, TheNextFrameAfterAResumeIsChainedToTheShiftedDeadline) {
  clock_.at(1100, [&] { ega::set_paused(header(), true); });
  clock_.at(2000, [&] { ega::set_paused(header(), false); });
  ega::pace(pacer_, clock_, &header(), 200, 1.0);
  EXPECT_EQ(clock_.ms(), 2100);
  ega::pace(pacer_, clock_, &header(), 200, 1.0);
  EXPECT_EQ(clock_.ms(), 2300);
}

TEST_F(Pacing, ALiveSpeedChangeScalesWhatThePauseInProgressHasLeft) {
  clock_.at(1100, [&] { ega::set_live_speed(header(), 4000); });
  ega::pace(pacer_, clock_, &header(), 400, 1.0);
  EXPECT_EQ(clock_.ms(), 1175);  // 100 ms at speed 1, the 300 ms left at speed 4
  ega::pace(pacer_, clock_, &header(), 400, 1.0);
  EXPECT_EQ(clock_.ms(), 1275);
}

TEST_F(Pacing, ASlowPauseEndsAtOnceWhenTheSpeedBecomesNoPauses) {
  // At 1/1000 a 50 ms pause lasts 50 s; "max" given a second into it ends it there.
  header().live_speed = ega::kSlowestSpeed;
  clock_.at(2000, [&] { ega::set_live_speed(header(), ega::kSpeedNoPauses); });
  EXPECT_EQ(ega::pace(pacer_, clock_, &header(), 50, 1.0), Paced::kDone);
  EXPECT_EQ(clock_.ms(), 2000);
  ega::pace(pacer_, clock_, &header(), 50, 1.0);
  EXPECT_EQ(clock_.ms(), 2000);
}

TEST_F(Pacing, ASeekEndsAPauseInProgressAndAPausedMachine) {
  ega::start_pacer(pacer_, &header());
  clock_.at(1100, [&] { ega::request_seek(header(), ega::kSeekBack); });
  EXPECT_EQ(ega::pace(pacer_, clock_, &header(), 500, 1.0), Paced::kSeek);
  EXPECT_EQ(clock_.ms(), 1100);

  ega::Pacer paused;
  ega::start_pacer(paused, &header());
  ega::set_blank(header(), true);
  clock_.at(1500, [&] { ega::request_seek(header(), 3); });
  EXPECT_EQ(ega::hold_while_still(paused, clock_, &header()), Paced::kSeek);
  EXPECT_FALSE(ega::machine_stands_still(header())) << "a seek lets the machine run";
}

TEST_F(Pacing, AStopWinsOverASeekAndASeekBeforeTheStartIsNotTheProgramsOwn) {
  ega::request_seek(header(), 2);
  ega::start_pacer(pacer_, &header());
  EXPECT_FALSE(ega::seek_asked(pacer_, &header()));
  ega::request_seek(header(), 2);
  ega::request_stop(header());
  EXPECT_EQ(ega::pace(pacer_, clock_, &header(), 100, 1.0), Paced::kStopped);
}

TEST_F(Pacing, AStepLetsThePausedMachineRunUntilTheNextFlip) {
  ega::set_paused(header(), true);
  clock_.at(2000, [&] { ega::step_frame(header()); });
  ega::pace(pacer_, clock_, &header(), 100, 1.0);
  EXPECT_EQ(clock_.ms(), 2100);
  ega::note_page_flip(header());
  EXPECT_TRUE(ega::machine_stands_still(header()));
  clock_.at(2500, [&] { ega::set_paused(header(), false); });
  ega::pace(pacer_, clock_, &header(), 100, 1.0);
  EXPECT_EQ(clock_.ms(), 2600);
}

TEST_F(Pacing, AStopEndsAPauseInProgressAndAPausedMachine) {
  ega::start_pacer(pacer_, &header());
  clock_.at(1100, [&] { ega::request_stop(header()); });
  EXPECT_EQ(ega::pace(pacer_, clock_, &header(), 500, 1.0), Paced::kStopped);
  EXPECT_EQ(clock_.ms(), 1100);

  ega::Pacer paused;
  ega::start_pacer(paused, &header());
  ega::set_paused(header(), true);
  clock_.at(1500, [&] { ega::request_stop(header()); });
  EXPECT_EQ(ega::hold_while_still(paused, clock_, &header()), Paced::kStopped);
}

TEST_F(Pacing, AStopAskedBeforeTheProgramStartedIsNotItsOwn) {
  ega::request_stop(header());
  ega::start_pacer(pacer_, &header());
  EXPECT_EQ(ega::pace(pacer_, clock_, &header(), 100, 1.0), Paced::kDone);
  EXPECT_FALSE(ega::stop_asked(pacer_, &header()));
}

TEST_F(Pacing, WithoutADisplayOnlyTheSettingCounts) {
  ega::pace(pacer_, clock_, nullptr, 300, 3.0);
  EXPECT_EQ(clock_.ms(), 1100);
}

}  // namespace
