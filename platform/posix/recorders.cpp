// The recorders of the POSIX host, as PNG files in the folders that the settings name (the
// runtime hands them over, host.h):
//   EGA_SNAPSHOTS  the picture on view as NNN.png before each key read
//   EGA_FRAMES     every page that SetVisualPage brings into view as NNNNN.png, and in index.txt
//                  the line "NNNNN.png MICROSECONDS", the time since the program started on the
//                  monotonic clock less the time the machine stood still (paused), after a
//                  header line that names the columns and the unit
// The folders are made (their last folder only) and checked at start-up (settings.cpp).
// A failure is reported once on standard error, ends that recorder and never ends the program.
// index.txt is made afresh as a private new file renamed into place (new_file.h), so that a link
// planted at its name is replaced, never written through; it stays open for the run's lines.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/machine/host.h"
#include "platform/machine/picture.h"
#include "platform/posix/new_file.h"
#include "platform/posix/png.h"

namespace ega::host {
namespace {

// The first line of index.txt: what each later line says, and in which unit.
constexpr char kIndexHeader[] = "# frame microseconds (since the program started, monotonic clock)";

// Taken while the program starts, before its own code runs.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

// The open index of EGA_FRAMES: made at the first frame, then appended to.
int frame_index = -1;

// Makes index.txt afresh with its header line; -1 with `error` when it cannot be.
int begin_index(const std::string& path, std::string& error) {
  NewFile file = NewFile::beside(path, error);
  const std::string header = std::string(kIndexHeader) + "\n";
  if (!file) return -1;
  if (!file.write_all(header.data(), header.size())) {
    error = path + ": cannot write: " + std::strerror(errno);
    return -1;
  }
  // Renamed while open: the lines that follow go to the file now in place.
  const int fd = dup(file.fd());
  if (fd < 0) {
    error = path + ": cannot write: " + std::strerror(errno);
    return -1;
  }
  if (!file.put_in_place(error)) {
    close(fd);
    return -1;
  }
  return fd;
}

// Appends one line to the open index; false with `error`.
bool append_to_index(const std::string& path, const std::string& line, std::string& error) {
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t written = write(frame_index, line.data() + done, line.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = path + ": cannot append: " + std::strerror(written < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

// Writes the snapshot; a failure is reported once and ends the snapshots.
void key_read_begins(const DisplayMemory& memory, const std::string& folder) {
  static unsigned snapshot_number = 0;
  static bool failed = false;
  if (folder.empty() || failed) return;
  char name[32];
  std::snprintf(name, sizeof name, "/%03u.png", ++snapshot_number);
  std::string error;
  if (!write_png(folder + name, render_visible(memory), error)) {
    failed = true;
    std::fprintf(stderr, "EGA_SNAPSHOTS: %s; no more snapshots are taken\n", error.c_str());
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
  const std::string index = base + "index.txt";
  // The first frame of a run begins the index afresh, as its pictures begin at 00001 again.
  if (written && frame_index < 0) {
    frame_index = begin_index(index, error);
    written = frame_index >= 0;
  }
  if (written) {
    written =
        append_to_index(index, std::string(name) + ' ' + std::to_string(micros) + '\n', error);
  }
  if (!written) {
    failed = true;
    std::fprintf(stderr, "EGA_FRAMES: %s; no more frames are recorded\n", error.c_str());
  }
}

}  // namespace ega::host
