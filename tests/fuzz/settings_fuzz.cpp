// Fuzz target: the parsers of the machine's settings and controls on arbitrary text: EGA_SPEED
// and `ega speed` (parse_speed), read as people write speeds. Whatever is accepted lies in the
// machine's range (1/1000 to 1000, or no pauses), names itself, and steps up and down inside the
// range; whatever is refused is refused.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine/controls.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool in_range(std::uint32_t speed) {
  return speed == ega::kSpeedNoPauses ||
         (speed >= ega::kSlowestSpeed && speed <= ega::kFastestSpeed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::uint32_t> speed = ega::parse_speed(text);
  if (!speed) return 0;
  check(in_range(*speed));
  const std::string name = ega::speed_name(*speed);
  check(!name.empty());
  check(in_range(ega::next_speed_step(*speed, true)));
  check(in_range(ega::next_speed_step(*speed, false)));
  const double factor = ega::speed_factor(*speed);
  check(factor >= 0 && factor <= double{ega::kFastestSpeed} / ega::kSpeedOne);
  check(ega::speed_from_factor(factor) == *speed);
  return 0;
}
