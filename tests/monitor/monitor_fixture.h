// What the monitor's and the launcher's tests share: a virtual X screen and a display file of
// each test's own, the built programs' paths, the monitor started on them, and PNG reading.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/picture.h"
#include "platform/posix/display_file.h"
#include "tests/monitor/x_screen.h"
#include "tests/support/child_process.h"

inline constexpr std::chrono::milliseconds kStartLimit{15'000};   // a window, a program's end
inline constexpr std::chrono::milliseconds kSeriesLimit{60'000};  // a whole series

// A built program: the ega tool and the monitor in the build folder, the demonstration's
// programs and the launcher in its demo folder.
std::filesystem::path built_tool(const std::string& name);
std::filesystem::path built_demo(const std::string& name);

class MonitorTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The environment of every child: this test's display file and X screen, no pauses.
  std::vector<std::string> environment() const;
  ChildOptions child_options() const { return {.environment = environment(), .folder = folder_}; }
  // Starts the monitor with `options` and waits for its window and its claim on the display.
  ChildProcess start_monitor(const std::vector<std::string>& options, unsigned long& window);
  // The window of the monitor with process id `pid`, once it runs: 0 (and a failure) if none.
  unsigned long window_of_monitor(pid_t pid);
  // The display file, opened as the tools open it.
  ega::Display open_display() const;
  // Waits until a launcher's window is attached and the launcher has noted what its menu waits
  // for: the window's process id, 0 if that never came.
  std::int32_t launcher_window() const;
  // Runs a program of the demo folder there to its end; its exit code.
  int run_demo(const std::string& name) const;
  // Clicks the screen's pixel (x, y) where the monitor's window shows it at 4:3.
  void click_screen(unsigned long window, int x, int y) const;
  // What `ega snapshot` writes of the display now.
  std::optional<ega::Picture> snapshot() const;

  std::filesystem::path folder_;
  std::filesystem::path display_path_;
  VirtualScreen screen_;
};

// Fails the test at once when a program it runs is not built.
#define REQUIRE_BUILT(path) ASSERT_TRUE(std::filesystem::exists(path)) << (path) << " is not built"
