// `ega record`: a recording of what the display shows, at the run's own pace, encoded by
// Debian's ffmpeg into the files asked for (.mp4 or .webm video, .gif animated picture).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/display_file.h"

namespace ega {

// What one recording took, for its report.
struct RecordingSummary {
  int frames = 0;        // pictures in the files
  int flips = 0;         // of them, pages brought into view by the program
  double seconds = 0.0;  // the recording's length, paused time left out
};

// True for a file name whose ending says a format the recorder writes.
bool recordable(const std::filesystem::path& out);

// Records the display until SIGINT, SIGTERM or SIGHUP comes (or `ega record --stop`), then
// writes every file of `outputs`. While it records, each page flip of the program waits until
// the recorder has taken its picture, so that none is missed at any speed; the time the machine
// stands still (paused) is left out. False with `error` when the recording cannot be made: another
// recorder is attached, ffmpeg is missing or fails, a file cannot be written.
bool record_display(Display& display, const std::vector<std::filesystem::path>& outputs,
                    RecordingSummary& summary, std::string& error);

// Asks the recorder attached to the display to finish; false with `error` when none is.
bool stop_recording(const Display& display, std::string& error);

}  // namespace ega
