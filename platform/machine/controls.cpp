// The machine's controls over the display header; see controls.h. Every field is shared with
// other parties, so each is read and written atomically (shared_field.h), and every change ends
// by increasing control_counter and waking its sleepers (the host's wake_controls).
#include "platform/machine/controls.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/machine/host.h"
#include "platform/machine/shared_field.h"

namespace ega {
namespace {

void changed(DisplayHeader& header) {
  add_shared(header.control_counter, 1u);
  host::wake_controls(header);
}

// A number written with digits and at most one point, as strtod reads it; nothing otherwise.
std::optional<double> parse_number(std::string_view text) {
  if (text.empty() || text.size() > 32) return {};
  for (const char c : text) {
    if ((c < '0' || c > '9') && c != '.') return {};
  }
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(value)) return {};
  return value;
}

// Turns a flag of the header to the opposite of what it is, by its setter; the new value.
bool toggle(DisplayHeader& header, const std::uint32_t& flag, void (*set)(DisplayHeader&, bool)) {
  const bool on = load_shared(flag) == 0;
  set(header, on);
  return on;
}

}  // namespace

ControlState read_controls(const DisplayHeader& header) {
  ControlState state;
  state.counter = load_shared(header.control_counter);
  state.paused = load_shared(header.paused) != 0;
  state.steps = load_shared(header.steps);
  state.live_speed = load_shared(header.live_speed);
  state.setting_speed = load_shared(header.setting_speed);
  state.stop_count = load_shared(header.stop_count);
  state.blank = load_shared(header.blank) != 0;
  return state;
}

bool machine_stands_still(const DisplayHeader& header) {
  return load_shared(header.paused) != 0 && load_shared(header.steps) == 0;
}

void set_paused(DisplayHeader& header, bool paused) {
  if (!paused) {
    store_shared(header.steps, 0u);
    store_shared(header.blank, 0u);  // a blank machine is a paused one: running shows it again
  }
  store_shared(header.paused, paused ? 1u : 0u);
  changed(header);
}

bool toggle_pause(DisplayHeader& header) {
  return toggle(header, header.paused, set_paused);
}

bool step_frame(DisplayHeader& header) {
  if (load_shared(header.paused) == 0) return false;
  store_shared(header.steps, 1u);
  changed(header);
  return true;
}

bool take_resume_key(DisplayHeader& header) {
  if (load_shared(header.paused) == 0) return false;
  set_paused(header, false);
  return true;
}

void request_stop(DisplayHeader& header) {
  // The stop is counted before the resume, so that a program woken by the resume sees it.
  add_shared(header.stop_count, 1u);
  store_shared(header.steps, 0u);
  store_shared(header.paused, 0u);
  changed(header);
}

std::uint32_t request_seek(DisplayHeader& header, std::uint32_t request) {
  store_shared(header.seek_request, request);
  // Counted before the resume, as a stop is, so that a program woken by the resume sees it.
  const std::uint32_t count = add_shared(header.seek_count, 1u) + 1;
  store_shared(header.steps, 0u);
  store_shared(header.blank, 0u);
  store_shared(header.paused, 0u);
  changed(header);
  return count;
}

std::uint32_t seek_destination(std::uint32_t request, std::uint32_t prompts, bool waiting) {
  if (request == kSeekBack)
    return std::max(waiting ? prompts - std::min(prompts, 1u) : prompts, 1u);
  return std::min(request, kLastSeekablePrompt) + 1;
}

bool seek_in_progress(const DisplayHeader& header, bool (*alive)(std::int32_t pid)) {
  const std::int32_t pid = load_shared(header.seek_pid);
  return pid != 0 && alive(pid);
}

bool seek_again_after_end(DisplayHeader& header) {
  if (load_shared(header.seek_pid) == 0) return false;
  const std::uint32_t reached = load_shared(header.prompts_begun);
  if (reached > 0) {
    store_shared(header.seek_target, reached);
    return true;
  }
  store_shared(header.seek_pid, 0);
  store_shared(header.seeks_done, load_shared(header.seek_taken));
  changed(header);
  return false;
}

void set_blank(DisplayHeader& header, bool blank) {
  store_shared(header.steps, 0u);
  store_shared(header.blank, blank ? 1u : 0u);
  store_shared(header.paused, blank ? 1u : 0u);
  changed(header);
}

bool toggle_blank(DisplayHeader& header) {
  return toggle(header, header.blank, set_blank);
}

bool enter_waiting(const DisplayHeader& header) {
  constexpr std::uint8_t kEnter = 13;
  constexpr std::uint8_t kExtended = 0;
  const std::uint32_t head = load_shared(header.key_head);
  const std::uint32_t waiting = std::min<std::uint32_t>(keys_waiting(header), kKeyRingSize);
  for (std::uint32_t i = 0; i < waiting; ++i) {
    const std::uint8_t key = header.key_ring[(head + i) & (kKeyRingSize - 1)];
    if (key == kEnter) return true;
    if (key == kExtended) ++i;  // its scan code is no key of its own
  }
  return false;
}

std::uint32_t speed_in_range(std::uint32_t speed) {
  if (speed == kSpeedFromSetting || speed == kSpeedNoPauses) return speed;
  return std::clamp(speed, kSlowestSpeed, kFastestSpeed);
}

void set_live_speed(DisplayHeader& header, std::uint32_t speed) {
  store_shared(header.live_speed, speed_in_range(speed));
  changed(header);
}

std::uint32_t speed_in_force(const DisplayHeader& header) {
  const std::uint32_t live = speed_in_range(load_shared(header.live_speed));
  if (live != kSpeedFromSetting) return live;
  const std::uint32_t setting = speed_in_range(load_shared(header.setting_speed));
  return setting != kSpeedFromSetting ? setting : kSpeedOne;
}

std::uint32_t next_speed_step(std::uint32_t speed, bool faster) {
  if (faster) {
    for (const std::uint32_t step : kSpeedSteps) {
      if (step > speed) return step;
    }
    return kSpeedNoPauses;
  }
  std::uint32_t below = kSpeedSteps[0];
  for (const std::uint32_t step : kSpeedSteps) {
    if (step < speed) below = step;
  }
  return below;
}

void note_page_flip(DisplayHeader& header) {
  std::uint32_t left = load_shared(header.steps);
  while (left > 0 && !replace_shared(header.steps, left, left - 1))
    left = load_shared(header.steps);
  if (left > 0) changed(header);
}

double speed_factor(std::uint32_t speed) {
  if (speed == kSpeedNoPauses) return 0.0;
  if (speed == kSpeedFromSetting) return 1.0;
  return speed / static_cast<double>(kSpeedOne);
}

std::uint32_t speed_from_factor(double factor) {
  if (!(factor > 0)) return kSpeedNoPauses;
  const double thousandths = std::round(factor * kSpeedOne);
  return static_cast<std::uint32_t>(
      std::clamp(thousandths, double{kSlowestSpeed}, double{kFastestSpeed}));
}

std::string speed_name(std::uint32_t speed) {
  if (speed == kSpeedNoPauses) return "no pauses";
  if (speed == kSpeedFromSetting) speed = kSpeedOne;
  if (speed < kSpeedOne && kSpeedOne % speed == 0) return "1/" + std::to_string(kSpeedOne / speed);
  char text[32];
  std::snprintf(text, sizeof text, "%g", speed / static_cast<double>(kSpeedOne));
  return text;
}

std::optional<std::uint32_t> parse_speed(std::string_view text) {
  if (text == "max" || text == "0") return kSpeedNoPauses;
  double value = 0;
  if (const auto slash = text.find('/'); slash != std::string_view::npos) {
    const auto numerator = parse_number(text.substr(0, slash));
    const auto denominator = parse_number(text.substr(slash + 1));
    if (!numerator || !denominator || *denominator == 0) return {};
    value = *numerator / *denominator;
  } else {
    const auto number = parse_number(text);
    if (!number) return {};
    value = *number;
  }
  if (value == 0) return kSpeedNoPauses;
  // The range is compared before any rounding, so that nothing outside it is rounded in: the
  // edges' factors are exact in a double as the texts "1/1000" and "0.001" give them.
  constexpr double kSlowestFactor = double{kSlowestSpeed} / kSpeedOne;
  constexpr double kFastestFactor = double{kFastestSpeed} / kSpeedOne;
  if (value < kSlowestFactor || value > kFastestFactor) return {};
  return speed_from_factor(value);
}

bool on_enter_button(int x, int y) {
  return x >= kEnterButtonLeft && x <= kEnterButtonRight && y >= kEnterButtonTop &&
         y <= kEnterButtonBottom;
}

}  // namespace ega
