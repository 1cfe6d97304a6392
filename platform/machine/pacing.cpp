// The pause arithmetic's parts that need no clock; see pacing.h.
#include "platform/machine/pacing.h"

#include "platform/machine/controls.h"
#include "platform/machine/shared_field.h"

namespace ega {
namespace {

std::uint32_t stop_count(const DisplayHeader& header) {
  return load_shared(header.stop_count);
}

}  // namespace

double speed_now(const DisplayHeader* header, double setting_speed) {
  if (header == nullptr) return setting_speed;
  // The field is read once, so the test and the conversion below use the same value even if it
  // changes meanwhile.
  const std::uint32_t live = speed_in_range(load_shared(header->live_speed));
  return live == kSpeedFromSetting ? setting_speed : speed_factor(live);
}

void start_pacer(Pacer& pacer, const DisplayHeader* header) {
  // Without a display the zeros are never compared, since both queries below answer false for a
  // null header.
  pacer.stops_seen = header != nullptr ? stop_count(*header) : 0;
  pacer.seeks_seen = header != nullptr ? load_shared(header->seek_count) : 0;
}

bool stop_asked(const Pacer& pacer, const DisplayHeader* header) {
  // Tests for a difference, not for greater, so a counter wrapping from 4294967295 to 0 still
  // counts as a stop.
  return header != nullptr && stop_count(*header) != pacer.stops_seen;
}

bool seek_asked(const Pacer& pacer, const DisplayHeader* header) {
  // Nothing is marked as taken here: the answer stays true until seeks_seen catches up with the
  // count.
  return header != nullptr && load_shared(header->seek_count) != pacer.seeks_seen;
}

// Changes nothing in the pacer, so hold_while_still can test it in its loop and ask again for its
// result.
Paced interruption(const Pacer& pacer, const DisplayHeader* header) {
  if (stop_asked(pacer, header)) return Paced::kStopped;
  if (seek_asked(pacer, header)) return Paced::kSeek;
  return Paced::kDone;
}

}  // namespace ega
