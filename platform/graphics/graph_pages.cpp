// The display pages and the palette of the graphics library: SetActivePage, SetVisualPage and
// SetBkColor. Every page brought into view is told to the host's recorders (host.h) at the
// machine's time, and to the clock (the step it takes, the recorder it waits for).
#include "platform/graphics/graph_state.h"
#include "platform/machine/host.h"
#include "platform/machine/program_display.h"
#include "platform/runtime/machine_time.h"
#include "platform/runtime/settings.h"

using namespace ega::graph;

// Pages other than 0 and 1 are ignored.
void SetActivePage(std::uint16_t page) {
  require_graphics();
  if (page >= ega::kPageCount) return;
  ega::program_display().header().active_page = static_cast<std::uint8_t>(page);
  finish();
}

// Pages other than 0 and 1 are ignored.
void SetVisualPage(std::uint16_t page) {
  require_graphics();
  if (page >= ega::kPageCount) return;
  const ega::DisplayRef display = ega::program_display();
  // One time for the page brought into view, for the frame recorder and the recorder alike.
  const std::int64_t shown = ega::host::monotonic_ns();
  display.header().visible_page = static_cast<std::uint8_t>(page);
  finish();
  if (!ega::seeking()) {
    ega::host::page_shown(display.memory(), page, shown - ega::time_stood_still_ns(),
                          ega::settings().frames_folder);
  }
  ega::page_flipped(shown);
}

// Colour 0 shows as standard colour `colour`; values above 15 are ignored.
void SetBkColor(std::uint16_t colour) {
  require_graphics();
  if (colour >= ega::kColourCount) return;
  ega::program_display().header().palette[0] = static_cast<std::uint8_t>(colour);
  finish();
}
