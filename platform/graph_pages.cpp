// The display pages and the palette of the graphics library: SetActivePage, SetVisualPage and
// SetBkColor, and the frame recorder: with EGA_FRAMES naming a folder, every page that
// SetVisualPage brings into view is written there as NNNNN.png, and index.txt gets the line
// "NNNNN.png MICROSECONDS", the time since the program started on the monotonic clock.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/graph_state.h"
#include "platform/machine.h"
#include "platform/picture.h"

namespace ega::graph {
namespace {

// Taken while the program starts, before its own code runs.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

// Writes the frame; a failure is reported once on standard error and ends the recording,
// never the program.
void record_frame(const DisplayMemory& memory, int page) {
  const char* const folder = std::getenv("EGA_FRAMES");
  static bool failed = false;
  static int frame = 0;
  if (folder == nullptr || *folder == '\0' || failed) return;
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - kProgramStart)
                          .count();
  char name[16];
  std::snprintf(name, sizeof name, "%05d.png", ++frame);
  const std::string base = std::string(folder) + "/";
  std::string error;
  bool written = write_png(base + name, render_page(memory, page), error);
  if (written) {
    std::ofstream index(base + "index.txt", std::ios::app);
    index << name << ' ' << micros << '\n';
    written = static_cast<bool>(index);
    if (!written) error = base + "index.txt: cannot append";
  }
  if (!written) {
    failed = true;
    std::fprintf(stderr, "EGA_FRAMES: %s; no more frames are recorded\n", error.c_str());
  }
}

}  // namespace
}  // namespace ega::graph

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
  ega::Display& display = ega::program_display();
  display.header().visible_page = static_cast<std::uint8_t>(page);
  finish();
  record_frame(display.memory(), page);
}

// Colour 0 shows as standard colour `colour`; values above 15 are ignored.
void SetBkColor(std::uint16_t colour) {
  require_graphics();
  if (colour >= ega::kColourCount) return;
  ega::program_display().header().palette[0] = static_cast<std::uint8_t>(colour);
  finish();
}
