// Fuzz target: the machine's controls and the pause arithmetic against a hostile display header,
// as any process that maps the display may write it. The input is the header's bytes and then a
// sequence of operations: the controls that the window and `ega` use, pauses of the program at
// a setting speed, and writes of wild values into the control fields, also while a pause sleeps.
// The clock is the test's own: a sleep jumps to its deadline, so a pause costs no time. Every
// pause must end within a bounded number of sleeps once the machine is resumed (a wedged pause,
// as a speed change once left one, aborts), its deadlines never go back, and the controls read
// back are sane.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/machine/controls.h"
#include "platform/machine/display.h"
#include "platform/machine/pacing.h"
#include "platform/machine/shared_field.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using ega::DisplayHeader;

constexpr int kMaxOperations = 64;
constexpr int kSleepsBeforeResume = 64;  // then the clock resumes the machine, as a user would
constexpr int kMaxSleeps = 4 * kSleepsBeforeResume;
constexpr std::int64_t kLookNs = 1'000'000;  // a sleep without a deadline: one millisecond

// One wild write into a control field of the header.
void poke(FuzzedDataProvider& input, DisplayHeader& header) {
  const auto value = input.ConsumeIntegral<std::uint32_t>();
  switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0:
      ega::store_shared(header.live_speed, value);
      break;
    case 1:
      ega::store_shared(header.paused, value);
      break;
    case 2:
      ega::store_shared(header.steps, value);
      break;
    case 3:
      ega::store_shared(header.stop_count, value);
      break;
    case 4:
      ega::store_shared(header.control_counter, value);
      break;
  }
}

// The test's clock: a sleep ends at its deadline; while it sleeps another process may write the
// header; after kSleepsBeforeResume sleeps of one pause it resumes the machine.
class FuzzClock : public ega::MachineClock {
 public:
  FuzzClock(FuzzedDataProvider& input, DisplayHeader& header) : input_(input), header_(header) {}
  std::int64_t now_ns() override { return now_; }
  void sleep(std::int64_t deadline, std::uint32_t, bool) override {
    ++sleeps_;
    check(sleeps_ <= kMaxSleeps);  // wedged: the pause never ends
    const std::int64_t until = deadline == ega::kNoDeadline ? now_ + kLookNs : deadline;
    if (until > now_) now_ = until;
    if (input_.remaining_bytes() > 0 && input_.ConsumeBool()) poke(input_, header_);
    if (sleeps_ >= kSleepsBeforeResume) {
      ega::store_shared(header_.paused, 0u);
      ega::store_shared(header_.live_speed, ega::kSpeedFromSetting);
    }
  }
  void new_pause() { sleeps_ = 0; }

 private:
  FuzzedDataProvider& input_;
  DisplayHeader& header_;
  std::int64_t now_ = 1'000'000'000;
  int sleeps_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  DisplayHeader header{};
  const std::string bytes =
      input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, sizeof header));
  std::memcpy(&header, bytes.data(), bytes.size());
  FuzzClock clock(input, header);
  ega::Pacer pacer;
  ega::start_pacer(pacer, &header);
  std::int64_t last_deadline = ega::kNoDeadline;
  for (int operation = 0; operation < kMaxOperations && input.remaining_bytes() > 0; ++operation) {
    switch (input.ConsumeIntegralInRange(0, 9)) {
      case 0:
        ega::set_paused(header, input.ConsumeBool());
        break;
      case 1:
        ega::toggle_pause(header);
        break;
      case 2:
        ega::step_frame(header);
        break;
      case 3:
        ega::take_resume_key(header);
        break;
      case 4:
        ega::request_stop(header);
        break;
      case 5:
        ega::set_live_speed(header, input.ConsumeIntegral<std::uint32_t>());
        break;
      case 6:
        ega::note_page_flip(header);
        break;
      case 7:
        poke(input, header);
        break;
      case 8: {
        clock.new_pause();
        const auto ms = input.ConsumeIntegral<std::uint16_t>();
        const double speed = input.ConsumeIntegralInRange(0, 2000) / 1000.0;
        ega::pace(pacer, clock, &header, ms, speed);
        check(last_deadline == ega::kNoDeadline || pacer.previous_deadline >= last_deadline);
        last_deadline = pacer.previous_deadline;
        break;
      }
      case 9:
        clock.new_pause();
        ega::hold_while_still(pacer, clock, &header);
        break;
    }
    const ega::ControlState state = ega::read_controls(header);
    const double factor = ega::speed_factor(ega::speed_in_force(header));
    check(factor >= 0 && factor <= double{ega::kFastestSpeed} / ega::kSpeedOne);
    check(!ega::machine_stands_still(header) || state.paused);
    check(pacer.stood_still_ns >= 0);
  }
  return 0;
}
