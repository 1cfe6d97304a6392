// The monitor's window: shows what the display file shows at the screen's refresh and feeds
// the display's keyboard. The display file and SDL are window.cpp's; options come from main.
#pragma once

#include <string>
#include <vector>

#include "view/view.h"

namespace ega {

// The subtitles that F7 turns on when no language is asked for.
inline constexpr const char* kDefaultLanguage = "en";

struct MonitorOptions {
  ViewOptions view;
  bool fullscreen = false;
  std::string subtitles;  // a language: the subtitle bar on from the start; empty: off
  // Lesson folders whose captions the bar follows too, with their own subtitle files.
  std::vector<std::string> lesson_folders;
  bool presenter_keys = true;  // PageDown, Right, Down and Space give Enter
  std::string latency_log;     // a file: each page flip's time to the screen (for measuring)
};

// Opens the window on the display named by EGA_DISPLAY and runs it until it is closed.
// Returns the exit code: 0 when closed, 1 when there is no display server or the display file
// cannot be used (after a message on standard error).
int run_monitor(const MonitorOptions& options);

}  // namespace ega
