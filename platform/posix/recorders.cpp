// The recorders of the POSIX host, as PNG files in the folders that the settings name (the
// runtime hands them over, host.h):
//   EGA_SNAPSHOTS  the picture on view as NNN.png before each key read
//   EGA_FRAMES     every page that SetVisualPage brings into view as NNNNN.png, and in index.txt
//                  the line "NNNNN.png MICROSECONDS", the time since the program started on the
//                  monotonic clock less the time the machine stood still (paused), after a
//                  header line that names the columns and the unit
// The folders are made (their last folder only) and checked at start-up (settings.cpp).
// A failure is reported on standard error and never ends the program.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/machine/host.h"
#include "platform/machine/picture.h"
#include "platform/posix/png.h"

namespace ega::host {
namespace {

// The first line of index.txt: what each later line says, and in which unit.
constexpr char kIndexHeader[] = "# frame microseconds (since the program started, monotonic clock)";

// Taken while the program starts, before its own code runs.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

}  // namespace

void key_read_begins(const DisplayMemory& memory, const std::string& folder) {
  static unsigned snapshot_number = 0;
  if (folder.empty()) return;
  char name[32];
  std::snprintf(name, sizeof name, "/%03u.png", ++snapshot_number);
  std::string error;
  if (!write_png(folder + name, render_visible(memory), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
  }
}

// Writes the frame; a failure is reported once and ends the recording.
void page_shown(const DisplayMemory& memory, int page, std::int64_t shown_ns,
                const std::string& folder) {
  static bool failed = false;
  static int frame = 0;
  if (folder.empty() || failed) return;
  // The host's monotonic clock is the one behind steady_clock.
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::nanoseconds(shown_ns) - kProgramStart.time_since_epoch())
                          .count();
  char name[16];
  std::snprintf(name, sizeof name, "%05d.png", ++frame);
  const std::string base = folder + "/";
  std::string error;
  bool written = write_png(base + name, render_page(memory, page), error);
  if (written) {
    // The first frame of a run begins the index afresh, as its pictures begin at 00001 again.
    std::ofstream index(base + "index.txt", frame == 1 ? std::ios::trunc : std::ios::app);
    if (frame == 1) index << kIndexHeader << '\n';
    index << name << ' ' << micros << '\n';
    written = static_cast<bool>(index);
    if (!written) error = base + "index.txt: cannot append";
  }
  if (!written) {
    failed = true;
    std::fprintf(stderr, "EGA_FRAMES: %s; no more frames are recorded\n", error.c_str());
  }
}

}  // namespace ega::host
