// The clock behind the millisecond wait (wait_ms in console.h) and the hold of a paused key
// read: the host's own by default, or one that a test controls (a MachineClock of its own,
// pacing.h), so that the pause arithmetic can be shown without real time passing.
#pragma once

#include "platform/machine/pacing.h"

namespace ega {

// The clock the runtime's pauses use from now on; nullptr gives the host's own back. A new
// clock starts a new chain of deadlines. NOTE: the clock must outlive its use.
void set_pause_clock(MachineClock* clock);

}  // namespace ega
