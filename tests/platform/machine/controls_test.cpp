// The machine's controls over a display header: pause and resume, the resuming key, a step, a
// stop, the live speed and its steps, speeds as people write them, and the Enter button's place.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "lesson/prompt.h"
#include "platform/machine/controls.h"
#include "platform/machine/display.h"

namespace {

using ega::DisplayHeader;

class Controls : public testing::Test {
 protected:
  DisplayHeader& header() { return *header_; }
  std::unique_ptr<DisplayHeader> header_ = std::make_unique<DisplayHeader>();
};

TEST_F(Controls, ZeroedFieldsAreARunningMachineAtItsOwnSpeed) {
  EXPECT_FALSE(ega::machine_stands_still(header()));
  EXPECT_EQ(ega::speed_in_force(header()), ega::kSpeedOne);
  header().setting_speed = 2000;
  EXPECT_EQ(ega::speed_in_force(header()), 2000u);
  header().live_speed = 500;
  EXPECT_EQ(ega::speed_in_force(header()), 500u);
}

TEST_F(Controls, EveryChangeIsCounted) {
  std::uint32_t before = header().control_counter;
  for (const auto& change : {+[](DisplayHeader& h) { ega::set_paused(h, true); },
                             +[](DisplayHeader& h) { ega::step_frame(h); },
                             +[](DisplayHeader& h) { ega::set_live_speed(h, 2000); },
                             +[](DisplayHeader& h) { ega::request_stop(h); }}) {
    change(header());
    EXPECT_NE(header().control_counter, before);
    before = header().control_counter;
  }
}

TEST_F(Controls, TheNextKeyResumesAPausedMachineAndIsUsedUp) {
  EXPECT_FALSE(ega::take_resume_key(header()));  // running: the key is the program's
  EXPECT_TRUE(ega::toggle_pause(header()));
  EXPECT_TRUE(ega::machine_stands_still(header()));
  EXPECT_TRUE(ega::take_resume_key(header()));
  EXPECT_FALSE(ega::machine_stands_still(header()));
  EXPECT_FALSE(ega::take_resume_key(header()));
}

TEST_F(Controls, AStepRunsOneFlipOnlyWhilePaused) {
  EXPECT_FALSE(ega::step_frame(header()));
  EXPECT_EQ(header().steps, 0u);
  ega::set_paused(header(), true);
  EXPECT_TRUE(ega::step_frame(header()));
  EXPECT_FALSE(ega::machine_stands_still(header()));
  ega::note_page_flip(header());
  EXPECT_TRUE(ega::machine_stands_still(header()));
  ega::note_page_flip(header());  // no step left: stays at 0
  EXPECT_EQ(header().steps, 0u);
}

TEST_F(Controls, AResumeDropsAStepNotYetTaken) {
  ega::set_paused(header(), true);
  ega::step_frame(header());
  ega::set_paused(header(), false);
  EXPECT_EQ(header().steps, 0u);
}

TEST_F(Controls, AStopIsCountedAndResumesThePausedMachine) {
  ega::set_paused(header(), true);
  ega::request_stop(header());
  EXPECT_EQ(header().stop_count, 1u);
  EXPECT_FALSE(ega::machine_stands_still(header()));
}

TEST_F(Controls, TheLiveSpeedIsClampedToItsRange) {
  ega::set_live_speed(header(), 5'000'000);
  EXPECT_EQ(header().live_speed, ega::kFastestSpeed);
  ega::set_live_speed(header(), ega::kSpeedNoPauses);
  EXPECT_EQ(header().live_speed, ega::kSpeedNoPauses);
  ega::set_live_speed(header(), ega::kSpeedFromSetting);
  EXPECT_EQ(header().live_speed, ega::kSpeedFromSetting);
}

struct StepCase {
  std::uint32_t from;
  std::uint32_t faster;
  std::uint32_t slower;
};

std::ostream& operator<<(std::ostream& out, const StepCase& c) {
  return out << "from " << c.from;
}

class SpeedSteps : public testing::TestWithParam<StepCase> {};

TEST_P(SpeedSteps, GoToTheNextStepEitherWay) {
  EXPECT_EQ(ega::next_speed_step(GetParam().from, true), GetParam().faster);
  EXPECT_EQ(ega::next_speed_step(GetParam().from, false), GetParam().slower);
}

INSTANTIATE_TEST_SUITE_P(Controls, SpeedSteps,
                         testing::Values(StepCase{1000, 2000, 500}, StepCase{250, 500, 250},
                                         StepCase{8000, ega::kSpeedNoPauses, 4000},
                                         StepCase{ega::kSpeedNoPauses, ega::kSpeedNoPauses, 8000},
                                         StepCase{1500, 2000, 1000}, StepCase{100, 250, 250},
                                         StepCase{50'000, ega::kSpeedNoPauses, 8000}));

struct SpeedText {
  std::string text;
  std::optional<std::uint32_t> speed;
};

std::ostream& operator<<(std::ostream& out, const SpeedText& c) {
  return out << '"' << c.text << '"';
}

class ParseSpeed : public testing::TestWithParam<SpeedText> {};

TEST_P(ParseSpeed, ReadsSpeedsAsPeopleWriteThem) {
  EXPECT_EQ(ega::parse_speed(GetParam().text), GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ParseSpeed,
    testing::Values(SpeedText{"1", 1000}, SpeedText{"2", 2000}, SpeedText{"0.5", 500},
                    SpeedText{"1/4", 250}, SpeedText{"1/2", 500}, SpeedText{"8", 8000},
                    SpeedText{"1000", 1'000'000}, SpeedText{"0.001", 1},
                    SpeedText{"max", ega::kSpeedNoPauses}, SpeedText{"0", ega::kSpeedNoPauses},
                    SpeedText{"0.0", ega::kSpeedNoPauses}, SpeedText{"", std::nullopt},
                    SpeedText{"fast", std::nullopt}, SpeedText{"-1", std::nullopt},
                    SpeedText{"1001", std::nullopt}, SpeedText{"0.0001", std::nullopt},
                    SpeedText{"1/0", std::nullopt}, SpeedText{"2x", std::nullopt},
                    SpeedText{"1e3", std::nullopt}, SpeedText{"inf", std::nullopt}));

TEST(SpeedNames, AreFractionsBelowOneAndFactorsAbove) {
  EXPECT_EQ(ega::speed_name(250), "1/4");
  EXPECT_EQ(ega::speed_name(500), "1/2");
  EXPECT_EQ(ega::speed_name(1000), "1");
  EXPECT_EQ(ega::speed_name(8000), "8");
  EXPECT_EQ(ega::speed_name(1500), "1.5");
  EXPECT_EQ(ega::speed_name(ega::kSpeedNoPauses), "no pauses");
  EXPECT_EQ(ega::speed_name(ega::kSpeedFromSetting), "1");
}

TEST(SpeedFactors, AreTheThousandthsOfRealTime) {
  EXPECT_DOUBLE_EQ(ega::speed_factor(2000), 2.0);
  EXPECT_DOUBLE_EQ(ega::speed_factor(ega::kSpeedNoPauses), 0.0);
  EXPECT_EQ(ega::speed_from_factor(0.5), 500u);
  EXPECT_EQ(ega::speed_from_factor(0.0), ega::kSpeedNoPauses);
}

TEST(EnterButton, IsWhereTheLessonDrawsIt) {
  using lesson::kButtonBottom, lesson::kButtonLeft, lesson::kButtonRight, lesson::kButtonTop;
  EXPECT_EQ(ega::kEnterButtonLeft, kButtonLeft);
  EXPECT_EQ(ega::kEnterButtonTop, kButtonTop);
  EXPECT_EQ(ega::kEnterButtonRight, kButtonRight);
  EXPECT_EQ(ega::kEnterButtonBottom, kButtonBottom);
  EXPECT_TRUE(ega::on_enter_button(kButtonLeft, kButtonTop));
  EXPECT_TRUE(ega::on_enter_button(kButtonRight, kButtonBottom));
  EXPECT_FALSE(ega::on_enter_button(kButtonLeft - 1, kButtonTop));
  EXPECT_FALSE(ega::on_enter_button(kButtonRight, kButtonBottom + 1));
}

}  // namespace
