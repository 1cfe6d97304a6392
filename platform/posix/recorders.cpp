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
// A seek starts the program again in the same process (run_again.cpp): the frame recorder hands
// its state over to the run that follows in kFramesSoFar, so that the frames of one recording
// are numbered on, timed on and listed on in the same open index, none written over.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/machine/host.h"
#include "platform/machine/picture.h"
#include "platform/posix/new_file.h"
#include "platform/posix/png.h"
#include "platform/posix/recorders.h"

namespace ega::host {
namespace {

// The first line of index.txt: what each later line says, and in which unit.
constexpr char kIndexHeader[] = "# frame microseconds (since the program started, monotonic clock)";

// The environment variable that carries the frame recorder over a seek's new start, read and
// removed by the run that follows: "FRAMES ORIGIN INDEX FAILED", the frames written so far, the
// monotonic time (ns) that the index counts from, the open index's descriptor (-1 before the
// first frame) and 1 once the recording has failed.
constexpr char kFramesSoFar[] = "EGA_FRAMES_SO_FAR";

// Taken while the program starts, before its own code runs.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

// The frame recorder of EGA_FRAMES, over every run of the process.
struct FrameRecording {
  int frames = 0;              // the pictures written so far, 00001.png the first
  std::int64_t origin_ns = 0;  // the monotonic time (less the time stood still) of time 0
  int index = -1;              // the open index.txt: made at the first frame, then appended to
  bool failed = false;         // reported once; no more frames are recorded
};

// True when `fd` is an open regular file: the index that the run before left open.
bool is_open_file(int fd) {
  struct stat status = {};
  return fcntl(fd, F_GETFD) != -1 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// The recording that the run before handed over, else a fresh one from this program's start;
// a value that does not read as one is ignored.
FrameRecording carried_recording() {
  FrameRecording fresh;
  // The host's monotonic clock is the one behind steady_clock.
  fresh.origin_ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(kProgramStart.time_since_epoch())
          .count();
  const char* value = std::getenv(kFramesSoFar);
  if (value == nullptr) return fresh;
  const std::string text = value;
  unsetenv(kFramesSoFar);
  FrameRecording carried;
  int failed = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%d %" SCNd64 " %d %d%n", &carried.frames, &carried.origin_ns,
                  &carried.index, &failed, &used) != 4 ||
      static_cast<std::size_t>(used) != text.size() || carried.frames < 0 ||
      (failed != 0 && failed != 1) || (carried.index != -1 && !is_open_file(carried.index))) {
    return fresh;
  }
  carried.failed = failed == 1;
  return carried;
}

FrameRecording& frame_recording() {
  static FrameRecording recording = carried_recording();
  return recording;
}

// Makes index.txt afresh with its header line; -1 with `error` when it cannot be.
int begin_index(const std::string& path, std::string& error) {
  NewFile file = NewFile::beside(path, error);
  const std::string header = std::string(kIndexHeader) + "\n";
  if (!file) return -1;
  if (!file.write_all(header.data(), header.size())) {
    error = path + ": cannot write: " + std::strerror(errno);
    return -1;
  }
  // Renamed while open: the lines that follow go to the file now in place. The copy has no
  // close-on-exec flag, so that it stays open for the run that a seek starts (hand_over_frames).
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

// Appends one line to the open index `fd`; false with `error`.
bool append_to_index(int fd, const std::string& path, const std::string& line, std::string& error) {
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t written = write(fd, line.data() + done, line.size() - done);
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
  FrameRecording& recording = frame_recording();
  if (folder.empty() || recording.failed) return;
  const std::int64_t micros = (shown_ns - recording.origin_ns) / 1000;
  char name[16];
  std::snprintf(name, sizeof name, "%05d.png", ++recording.frames);
  const std::string base = folder + "/";
  std::string error;
  bool written = write_png(base + name, render_page(memory, page), error);
  const std::string index = base + "index.txt";
  // The first frame of a recording begins the index afresh, as its pictures begin at 00001.
  if (written && recording.index < 0) {
    recording.index = begin_index(index, error);
    written = recording.index >= 0;
  }
  if (written) {
    written = append_to_index(recording.index, index,
                              std::string(name) + ' ' + std::to_string(micros) + '\n', error);
  }
  if (!written) {
    recording.failed = true;
    std::fprintf(stderr, "EGA_FRAMES: %s; no more frames are recorded\n", error.c_str());
  }
}

void hand_over_frames(std::int64_t stood_still_ns) {
  const FrameRecording& recording = frame_recording();
  // The time this run stood still is left out of the next run's times too.
  char value[96];
  std::snprintf(value, sizeof value, "%d %" PRId64 " %d %d", recording.frames,
                recording.origin_ns + stood_still_ns, recording.index, recording.failed ? 1 : 0);
  setenv(kFramesSoFar, value, 1);
}

}  // namespace ega::host
