// The machine's controls over a display header: pause and resume, the resuming key, a step, a
// stop, blank, the seeks and where they lead, the live speed and its steps, speeds as people
// write them, an Enter waiting in the ring, and the Enter button's place.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/machine/controls.h"
#include "platform/machine/display.h"
#include "platform/machine/screen.h"

namespace {

using ega::DisplayHeader;

// Calls the machine's control functions on a display header in plain memory, with no program
// running, and reads the outcome from their results and the header's fields. Pause, blank, steps,
// stops and seeks share that header and act on each other, so the order of calls within a test
// matters. The parameterised suites below take one rule at a time through a table of cases. Speeds
// are whole thousandths of real time, with two special values: one for no pauses and one that
// defers to the setting.
class Controls : public testing::Test {
 protected:
  DisplayHeader& header() { return *header_; }
  // make_unique value-initialises the header, so a test starts from zeroed fields and not from
  // what another test left.
  std::unique_ptr<DisplayHeader> header_ = std::make_unique<DisplayHeader>();
};

// The speed is looked up in order: the live speed, then the setting, then real time. A zero in
// either field means that it has no say, so the header needs no set-up to run at normal speed.
TEST_F(Controls, ZeroedFieldsAreARunningMachineAtItsOwnSpeed) {
  EXPECT_FALSE(ega::machine_stands_still(header()));
  EXPECT_EQ(ega::speed_in_force(header()), ega::kSpeedOne);
  header().setting_speed = 2000;
  EXPECT_EQ(ega::speed_in_force(header()), 2000u);
  // A live speed beats the setting even when it is slower: 500 wins over 2000.
  header().live_speed = 500;
  EXPECT_EQ(ega::speed_in_force(header()), 500u);
}

// The changes run in order on one header: the step needs the pause before it, and the flip needs
// that step to use up.
TEST_F(Controls, EveryChangeIsCounted) {
  std::uint32_t before = header().control_counter;
  // The plus turns each lambda into a plain function pointer; lambdas have types of their own, and
  // a braced list needs one common type.
  for (const auto& change : {+[](DisplayHeader& h) { ega::set_paused(h, true); },
                             +[](DisplayHeader& h) { ega::step_frame(h); },
                             // the flip that takes the step: the paused machine stands again
                             +[](DisplayHeader& h) { ega::note_page_flip(h); },
                             +[](DisplayHeader& h) { ega::set_live_speed(h, 2000); },
                             +[](DisplayHeader& h) { ega::request_stop(h); }}) {
    change(header());
    // The check asks for a different value, not for one more, so a control may count more than
    // once.
    EXPECT_NE(header().control_counter, before);
    before = header().control_counter;
  }
}

// take_resume_key returns true when it used the key to end a pause. A false leaves the key to the
// program, which is why the answer turns false again once the machine runs.
TEST_F(Controls, TheNextKeyResumesAPausedMachineAndIsUsedUp) {
  EXPECT_FALSE(ega::take_resume_key(header()));  // running: the key is the program's
  EXPECT_TRUE(ega::toggle_pause(header()));
  EXPECT_TRUE(ega::machine_stands_still(header()));
  EXPECT_TRUE(ega::take_resume_key(header()));
  EXPECT_FALSE(ega::machine_stands_still(header()));
  EXPECT_FALSE(ega::take_resume_key(header()));
}

// A step is refused while the machine runs and leaves no trace in the count. While paused it lets
// the machine run until note_page_flip uses it up; the pause itself stays set throughout, so the
// machine then stands again by itself.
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

// A step left over here would let the machine run on through the next pause until a page flip used
// it up.
TEST_F(Controls, AResumeDropsAStepNotYetTaken) {
  ega::set_paused(header(), true);
  ega::step_frame(header());
  ega::set_paused(header(), false);
  EXPECT_EQ(header().steps, 0u);
}

// A stop is a count and not a flag, so a fresh header reads 1 after one request. It also ends the
// pause.
TEST_F(Controls, AStopIsCountedAndResumesThePausedMachine) {
  ega::set_paused(header(), true);
  ega::request_stop(header());
  EXPECT_EQ(header().stop_count, 1u);
  EXPECT_FALSE(ega::machine_stands_still(header()));
}

TEST_F(Controls, BlankIsAPauseWithThePictureBlackAndAnyResumeShowsItAgain) {
  // The toggles return the new state, so true means that the screen is now blank.
  EXPECT_TRUE(ega::toggle_blank(header()));
  EXPECT_TRUE(ega::machine_stands_still(header()));
  EXPECT_TRUE(ega::read_controls(header()).blank);
  // One key ends both the blank and the pause under it; the picture doesn't stay black on a
  // running machine.
  EXPECT_TRUE(ega::take_resume_key(header()));
  EXPECT_FALSE(ega::read_controls(header()).blank);
  EXPECT_FALSE(ega::machine_stands_still(header()));
  ega::set_blank(header(), true);
  // Leaving the blank by the toggle resumes the machine as well, and doesn't fall back to a plain
  // pause.
  EXPECT_FALSE(ega::toggle_blank(header()));
  EXPECT_FALSE(ega::machine_stands_still(header()));
}

TEST_F(Controls, ASeekIsCountedAndLetsAPausedOrBlankMachineRun) {
  ega::set_blank(header(), true);
  // request_seek returns the number of seeks asked for so far, first 1 and then 2, while
  // seek_request holds just the latest request.
  EXPECT_EQ(ega::request_seek(header(), 4), 1u);
  EXPECT_EQ(header().seek_request, 4u);
  EXPECT_FALSE(ega::machine_stands_still(header()));
  EXPECT_FALSE(ega::read_controls(header()).blank);
  EXPECT_EQ(ega::request_seek(header(), ega::kSeekBack), 2u);
  EXPECT_EQ(header().seek_request, ega::kSeekBack);
}

// Requests and destinations count differently. A request numbers the prompts after the title,
// whereas prompts and destination count the title as 1, so a request for prompt 5 leads to 6.
// waiting tells whether the program stands at the last prompt begun or has already gone on from
// it.
struct DestinationCase {
  const char* name;
  std::uint32_t request;
  std::uint32_t prompts;  // begun, the title's the first
  bool waiting;
  std::uint32_t destination;
};

// GoogleTest prints a failing parameter with this operator, found through the type's namespace;
// without it the message would show raw bytes.
std::ostream& operator<<(std::ostream& out, const DestinationCase& c) {
  return out << c.name;
}

class SeekDestinations : public testing::TestWithParam<DestinationCase> {};

TEST_P(SeekDestinations, LeadToThePromptAsked) {
  const DestinationCase& c = GetParam();
  EXPECT_EQ(ega::seek_destination(c.request, c.prompts, c.waiting), c.destination);
}

// Going back from a waiting prompt leads to the one before: 4 begun gives 3. If the program
// already runs on, it leads to the last one begun, so 4 stays 4. The result never falls below 1,
// the title, even with no prompt begun. A far request is capped before the one for the title is
// added.
INSTANTIATE_TEST_SUITE_P(
    Controls, SeekDestinations,
    testing::Values(DestinationCase{"BackFromPromptThreeToTwo", ega::kSeekBack, 4, true, 3},
                    DestinationCase{"BackFromPromptOneToTheTitle", ega::kSeekBack, 2, true, 1},
                    DestinationCase{"BackAtTheTitleStaysThere", ega::kSeekBack, 1, true, 1},
                    DestinationCase{"BackWhileRunningAfterPromptThreeToIt", ega::kSeekBack, 4,
                                    false, 4},
                    DestinationCase{"BackBeforeTheTitleToTheTitle", ega::kSeekBack, 0, false, 1},
                    DestinationCase{"RestartIsTheTitle", ega::kSeekRestart, 7, true, 1},
                    DestinationCase{"PromptFiveIsTheSixthKeyRead", 5, 2, true, 6},
                    DestinationCase{"FarPromptsAreCapped", 4'000'000'000u, 2, true,
                                    ega::kLastSeekablePrompt + 1}),
    [](const testing::TestParamInfo<DestinationCase>& param) { return param.param.name; });

TEST_F(Controls, AProgramEndedOnItsWayRunsOnceMoreToTheLastPromptItReached) {
  EXPECT_FALSE(ega::seek_again_after_end(header())) << "no seek runs";
  // A process number in seek_pid marks a seek as under way, and seek_taken says which one. With
  // both zero, the call above had nothing to repeat.
  header().seek_pid = 42;
  header().seek_taken = 3;
  header().prompts_begun = 12;
  EXPECT_TRUE(ega::seek_again_after_end(header()));
  // The target becomes the count of prompts that the program did reach, so the second run has a
  // prompt at which it can stop.
  EXPECT_EQ(header().seek_target, 12u);
  EXPECT_TRUE(ega::seek_again_after_end(header())) << "asked again, the same answer";
  EXPECT_EQ(header().seek_target, 12u);
  // A program with no prompt at all ends, and the seek with it.
  header().prompts_begun = 0;
  // With no prompt to aim at, the seek is closed: the process number is cleared and seeks_done
  // catches up with seek_taken, here 3.
  EXPECT_FALSE(ega::seek_again_after_end(header()));
  EXPECT_EQ(header().seek_pid, 0);
  EXPECT_EQ(header().seeks_done, 3u);
}

// A 0 byte announces an extended key, and the byte after it is a scan code. So {0, 13} holds no
// Enter, while in {0, 72, 13} the first two bytes are one key and the 13 stands alone.
struct RingCase {
  const char* name;
  std::vector<std::uint8_t> keys;
  bool enter;
};

std::ostream& operator<<(std::ostream& out, const RingCase& c) {
  return out << c.name;
}

class EnterWaiting : public testing::TestWithParam<RingCase> {};

TEST_P(EnterWaiting, IsAnEnterAmongTheKeysNotAScanCode) {
  const RingCase& c = GetParam();
  auto memory = std::make_unique<ega::DisplayMemory>();
  ega::push_keys(memory->header, c.keys.data(), c.keys.size());
  EXPECT_EQ(ega::enter_waiting(memory->header), c.enter);
}

INSTANTIATE_TEST_SUITE_P(Controls, EnterWaiting,
                         testing::Values(RingCase{"Empty", {}, false},
                                         RingCase{"OneEnter", {13}, true},
                                         RingCase{"AfterOtherKeys", {'a', 'b', 13}, true},
                                         RingCase{"ScanCodeThirteen", {0, 13}, false},
                                         RingCase{"EnterAfterAnExtendedKey", {0, 72, 13}, true}),
                         [](const testing::TestParamInfo<RingCase>& param) {
                           return param.param.name;
                         });

// 5,000,000 is over the top and becomes the fastest speed. The two special values lie outside the
// range and must pass unchanged, or no control could ask for them.
TEST_F(Controls, TheLiveSpeedIsClampedToItsRange) {
  ega::set_live_speed(header(), 5'000'000);
  EXPECT_EQ(header().live_speed, ega::kFastestSpeed);
  ega::set_live_speed(header(), ega::kSpeedNoPauses);
  EXPECT_EQ(header().live_speed, ega::kSpeedNoPauses);
  ega::set_live_speed(header(), ega::kSpeedFromSetting);
  EXPECT_EQ(header().live_speed, ega::kSpeedFromSetting);
}

struct InForceCase {
  std::string name;
  std::uint32_t live;
  std::uint32_t setting;
  std::uint32_t in_force;
};

std::ostream& operator<<(std::ostream& out, const InForceCase& c) {
  return out << c.name;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring a second testing::Test
// base beside the one that Controls already has.
class SpeedInForce : public Controls, public testing::WithParamInterface<InForceCase> {};

// A value that no control writes (a damaged header) is read as set_live_speed would clamp it.
TEST_P(SpeedInForce, IsTheLiveSpeedElseTheSettingWithinTheRange) {
  // The fields are written directly, since set_live_speed would clamp the value before it could be
  // read back.
  header().live_speed = GetParam().live;
  header().setting_speed = GetParam().setting;
  EXPECT_EQ(ega::speed_in_force(header()), GetParam().in_force);
}

// A damaged live speed still beats the setting: 0x8000'0000 over a setting of 2000 gives the
// fastest speed, not 2000. One below the no-pauses value is an ordinary number that is too large,
// so it is clamped as well.
INSTANTIATE_TEST_SUITE_P(
    Controls, SpeedInForce,
    testing::Values(
        InForceCase{"NeitherIsRealTime", ega::kSpeedFromSetting, ega::kSpeedFromSetting, 1000},
        InForceCase{"TheSetting", ega::kSpeedFromSetting, 2000, 2000},
        InForceCase{"TheLiveOverTheSetting", 500, 2000, 500},
        InForceCase{"NoPausesLive", ega::kSpeedNoPauses, 2000, ega::kSpeedNoPauses},
        InForceCase{"TheSlowestStays", ega::kSlowestSpeed, 0, ega::kSlowestSpeed},
        InForceCase{"TheFastestStays", ega::kFastestSpeed, 0, ega::kFastestSpeed},
        InForceCase{"LiveJustAboveTheFastest", ega::kFastestSpeed + 1, 0, ega::kFastestSpeed},
        InForceCase{"LiveFarAboveTheFastest", 0x8000'0000, 2000, ega::kFastestSpeed},
        InForceCase{"LiveJustBelowNoPauses", ega::kSpeedNoPauses - 1, 0, ega::kFastestSpeed},
        InForceCase{"SettingAboveTheFastest", ega::kSpeedFromSetting, 0x8000'0000,
                    ega::kFastestSpeed}),
    [](const testing::TestParamInfo<InForceCase>& param) { return param.param.name; });

struct StepCase {
  std::uint32_t from;
  std::uint32_t faster;
  std::uint32_t slower;
};

// These cases have no name, so the starting speed identifies them in a failure message.
std::ostream& operator<<(std::ostream& out, const StepCase& c) {
  return out << "from " << c.from;
}

class SpeedSteps : public testing::TestWithParam<StepCase> {};

// A speed between two steps goes to the nearest one in the direction asked: 1500 leads to 2000 or
// 1000. Above 8000 the next faster step is no pauses, which has nothing beyond it. 250 is the
// slowest step, so 100 leads to 250 both ways, even when slower is asked.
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

// An empty optional means that the text is refused.
struct SpeedText {
  std::string text;
  std::optional<std::uint32_t> speed;
};

// The quotes keep the empty text visible in a failure message.
std::ostream& operator<<(std::ostream& out, const SpeedText& c) {
  return out << '"' << c.text << '"';
}

class ParseSpeed : public testing::TestWithParam<SpeedText> {};

// The text is a factor of real time and the result its thousandths: "1/4" gives 250 and "0.5"
// gives 500. Zero in either spelling means no pauses. Unlike set_live_speed, parsing refuses a
// speed out of range and doesn't clamp it, so "1001" gives nothing.
TEST_P(ParseSpeed, ReadsSpeedsAsPeopleWriteThem) {
  EXPECT_EQ(ega::parse_speed(GetParam().text), GetParam().speed);
}

// "1e3" and "inf" are numbers to the C library's strtod but are refused here, as is a number with
// text after it, such as "2x".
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
                    SpeedText{"1e3", std::nullopt}, SpeedText{"inf", std::nullopt},
                    // The range's edges are exact: nothing outside is rounded into it.
                    SpeedText{"1/1000", 1}, SpeedText{"2/2000", 1}, SpeedText{"0.0010", 1},
                    SpeedText{"1000/1", 1'000'000}, SpeedText{"0.0009", std::nullopt},
                    SpeedText{"0.0005", std::nullopt}, SpeedText{"1/1001", std::nullopt},
                    SpeedText{"1000.0001", std::nullopt}, SpeedText{"1000.4", std::nullopt}));

// 250 is named "1/4" because 1000 / 250 is exactly 4. Other speeds are written as decimals, and
// the value that defers to the setting is named like real time.
TEST(SpeedNames, AreFractionsBelowOneAndFactorsAbove) {
  const struct {
    std::uint32_t speed;
    const char* name;
  } kNames[] = {
      {250, "1/4"},
      {500, "1/2"},
      {300, "0.3"},  // a fraction only where it is exact: 1000 / 300 is no whole number
      {1000, "1"},
      {8000, "8"},
      {1500, "1.5"},
      {ega::kSpeedNoPauses, "no pauses"},
      {ega::kSpeedFromSetting, "1"},
  };
  for (const auto& row : kNames) EXPECT_EQ(ega::speed_name(row.speed), row.name) << row.speed;
}

// The factor 0 stands for no pauses in both directions, so it is not read as a machine standing
// still.
TEST(SpeedFactors, AreTheThousandthsOfRealTime) {
  EXPECT_DOUBLE_EQ(ega::speed_factor(2000), 2.0);
  EXPECT_DOUBLE_EQ(ega::speed_factor(ega::kSpeedNoPauses), 0.0);
  EXPECT_EQ(ega::speed_from_factor(0.5), 500u);
  EXPECT_EQ(ega::speed_from_factor(0.0), ega::kSpeedNoPauses);
}

// The right and bottom edges belong to the button; one pixel further left or down is outside.
TEST(EnterButton, TakesItsCornersAndNothingOutside) {
  using ega::kEnterButtonBottom, ega::kEnterButtonLeft, ega::kEnterButtonRight,
      ega::kEnterButtonTop;
  EXPECT_TRUE(ega::on_enter_button(kEnterButtonLeft, kEnterButtonTop));
  EXPECT_TRUE(ega::on_enter_button(kEnterButtonRight, kEnterButtonBottom));
  EXPECT_FALSE(ega::on_enter_button(kEnterButtonLeft - 1, kEnterButtonTop));
  EXPECT_FALSE(ega::on_enter_button(kEnterButtonRight, kEnterButtonBottom + 1));
}

}  // namespace
