// The millisecond wait of the emulated machine: the pacer's arithmetic (pacing.h) on the host's
// monotonic clock, or on one that a test gives (pause_clock.h). The old machine counted a
// calibrated busy loop instead; a modern clock gives the same pauses without burning the
// processor. While the machine runs on the host's clock, a pause sleeps on the display's
// controls, so that a pause, a step or a stop given from outside takes effect at once. Also the
// page flip's bookkeeping: the step it takes and the recorder it waits for. A seek asked for
// at a pause or key read is seeking.cpp's to carry out.
#include <cstdint>
#include <cstdio>

#include "platform/machine/controls.h"
#include "platform/machine/host.h"
#include "platform/machine/pacing.h"
#include "platform/machine/program_display.h"
#include "platform/machine/shared_field.h"
#include "platform/runtime/console.h"
#include "platform/runtime/machine_time.h"
#include "platform/runtime/pause_clock.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/stdin_keys.h"

namespace ega {
namespace {

// While paused, how long one look at the terminal for the resuming key lasts.
constexpr int kTerminalLookMs = 50;
// Without a display there are no controls to wake a sleep without a deadline: it lasts this long.
constexpr std::int64_t kLookWithoutDisplayNs = 200'000'000;

DisplayHeader* controls() {
  const DisplayRef display = program_display();
  return display ? &display.header() : nullptr;
}

// The host's clock: a sleep ends at its deadline or when the display's controls change; while
// the machine stands still, a key press on the terminal resumes it.
class HostClock final : public MachineClock {
 public:
  std::int64_t now_ns() override { return host::monotonic_ns(); }

  void sleep(std::int64_t deadline, std::uint32_t seen, bool standing_still) override {
    DisplayHeader* header = controls();
    if (header == nullptr) {
      host::sleep_until(deadline != kNoDeadline ? deadline : now_ns() + kLookWithoutDisplayNs);
      return;
    }
    if (standing_still && terminal_can_resume()) {
      resume_from_terminal(kTerminalLookMs);
      return;
    }
    host::wait_for_controls(*header, seen, deadline);
  }
};

HostClock host_clock;
MachineClock* pause_clock = &host_clock;
Pacer pacer;
bool pacer_started = false;

Pacer& started_pacer() {
  if (!pacer_started) {
    start_pacer(pacer, controls());
    pacer_started = true;
  }
  return pacer;
}

[[noreturn]] void end_stopped() {
  std::fprintf(stderr, "stopped by the machine's stop command\n");
  end_program(kExitStopped);
}

}  // namespace

void set_pause_clock(MachineClock* chosen) {
  pause_clock = chosen != nullptr ? chosen : &host_clock;
  pacer.previous_deadline = kNoDeadline;
}

void start_clock() {
  pacer_started = false;
  started_pacer();
  if (DisplayHeader* header = controls()) {
    store_shared(header->setting_speed, speed_from_factor(settings().speed));
    host::wake_controls(*header);
  }
}

void seeks_taken_up_to(std::uint32_t seek_count) {
  started_pacer().seeks_seen = seek_count;
}

std::int64_t time_stood_still_ns() {
  return started_pacer().stood_still_ns;
}

void hold_key_read_while_still() {
  const Paced held = pause_clock == &host_clock
                         ? hold_while_still(started_pacer(), host_clock, controls())
                         : hold_while_still(started_pacer(), *pause_clock, controls());
  if (held == Paced::kStopped) end_stopped();
  if (held == Paced::kSeek) take_seek(true);
}

void page_flipped(std::int64_t monotonic_ns) {
  DisplayHeader* header = controls();
  // A replay on its way to a seek's prompt shows nobody its flips.
  if (header == nullptr || seeking()) return;
  note_page_flip(*header);
  store_shared(header->flip_time, static_cast<std::uint64_t>(monotonic_ns));
  const std::uint32_t flip = add_shared(header->flip_count, 1u) + 1;
  host::announce_flip(*header, flip);
}

}  // namespace ega

void wait_ms(std::uint16_t n) {
  using namespace ega;
  note_pause();
  if (seeking()) return;
  // The host's own clock as itself, so that its sleep is a direct call (pacing.h).
  const Paced paced = pause_clock == &host_clock
                          ? pace(started_pacer(), host_clock, controls(), n, settings().speed)
                          : pace(started_pacer(), *pause_clock, controls(), n, settings().speed);
  if (paced == Paced::kStopped) end_stopped();
  if (paced == Paced::kSeek) take_seek(false);
}
