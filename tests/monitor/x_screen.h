// A virtual X screen (Xvfb) of one test's own, and the X tools that the monitor's tests use on
// it: finding the monitor's window, sending it keys (xdotool) and taking its picture (xwd).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/picture.h"
#include "tests/support/child_process.h"

// The X programs the tests need; empty when all are installed, else the missing one.
std::string missing_x_tool();

class VirtualScreen {
 public:
  VirtualScreen() = default;
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;
  // Ends the server politely, so that it removes its lock and socket.
  ~VirtualScreen();

  // Starts Xvfb with one 1024 x 768 screen on a display number that Xvfb finds free itself.
  // False with `error` set when it does not come up.
  bool start(std::string& error);
  // "DISPLAY=:N", for a child's environment.
  std::string display_setting() const { return "DISPLAY=" + name_; }

  // The first window of process `pid` that shows up within `limit`.
  std::optional<unsigned long> find_window(pid_t pid, std::chrono::milliseconds limit) const;
  // Sends key presses to a window, as xdotool names them ("a", "Return", "ctrl+Pause").
  bool send_keys(unsigned long window, const std::vector<std::string>& keys) const;
  // Clicks the left button at (x, y) of the window's inside.
  bool click(unsigned long window, int x, int y) const;
  // The size of the window's inside, in pixels; nothing when it cannot be read.
  std::optional<std::pair<int, int>> size(unsigned long window) const;
  // The window's title; empty when it cannot be read.
  std::string title(unsigned long window) const;
  // The window's content as it is on the screen now.
  std::optional<ega::Picture> capture(unsigned long window) const;

 private:
  ChildProcess server_;
  std::string name_;
};

// Decodes an X window dump (the XWD format of xwd: a header of 25 big-endian 32-bit fields,
// the window's name, the colour map, then the pixels) of a true-colour window into RGB.
// Nothing when the dump is not one of that kind.
std::optional<ega::Picture> decode_window_dump(const std::string& dump);
