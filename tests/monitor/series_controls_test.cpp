// The launcher with its window and the machine's controls: the stop command brings the menu
// back, PageUp goes back a prompt in the program the launcher runs, closing the window ends the
// series (a window killed ends it as a failure), and Ctrl-C in the launcher's terminal ends it and
// everything it started, the terminal as it was and the display free.
#include <signal.h>
#include <termios.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/monitor/monitor_fixture.h"

namespace {

template <typename T>
T load(T& field) {
  return std::atomic_ref<T>(field).load();
}

// The name of a running process, empty when there is none.
std::string process_name(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

bool ended(pid_t pid) {
  return pid <= 0 || kill(pid, 0) != 0;
}

class SeriesControls : public MonitorTest {
 protected:
  // Starts the launcher with its window, chooses 1 and waits until dissolve waits at its
  // first prompt.
  void start_lesson(ChildInput input) {
    REQUIRE_BUILT(built_demo("series"));
    ChildOptions options = child_options();
    options.environment.push_back("EGA_SNAPSHOTS=" + shots().string());
    options.folder = EGA_DEMO_DIR;
    options.input = input;
    options.output = ChildOutput::kTogether;
    series_ = ChildProcess::start({built_demo("series").string()}, options);
    display_ = open_display();
    ASSERT_TRUE(display_);
    ASSERT_TRUE(eventually(
        [&] {
          monitor_ =
              ega::monitor_attached(display_.header()) ? load(display_.header().monitor_pid) : 0;
          return monitor_ != 0 && display_.header().mode == ega::kModeGraphics &&
                 load(display_.header().program_pid) == 0;
        },
        kStartLimit))
        << series_.output();
    window_ = window_of_monitor(monitor_);
    ASSERT_NE(window_, 0u);
    ASSERT_TRUE(screen_.send_keys(window_, {"1"}));
    ASSERT_TRUE(eventually(
        [&] {
          lesson_ = load(display_.header().program_pid);
          return lesson_ != 0 && process_name(lesson_) == "dissolve";
        },
        kStartLimit))
        << series_.output();
  }

  // Stops the lesson from the window, waits for the menu again, and ends the series with 4.
  void end_with_stop_and_four() {
    ASSERT_TRUE(screen_.send_keys(window_, {"ctrl+F9"}));
    EXPECT_TRUE(eventually(
        [&] {
          return series_.output().find("dissolve was stopped; the menu again") != std::string::npos;
        },
        kStartLimit))
        << series_.output();
    // The menu is painted again and its choice read: 4 ends the series.
    ASSERT_TRUE(eventually(
        [&] {
          const std::int32_t pid = load(display_.header().program_pid);
          return pid != lesson_ && pid == 0;
        },
        kStartLimit));
    ASSERT_TRUE(screen_.send_keys(window_, {"4"}));
    EXPECT_EQ(series_.wait(kSeriesLimit), 0) << series_.output();
  }

  std::filesystem::path shots() const { return folder_ / "shots"; }
  // True once the lesson has come to its prompt `n` (its key read snapshot is written).
  bool at_prompt(int n) const {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.png", n);
    return eventually([&] { return std::filesystem::exists(shots() / name); }, kStartLimit);
  }

  ChildProcess series_;
  ega::Display display_;
  pid_t monitor_ = 0;
  pid_t lesson_ = 0;
  unsigned long window_ = 0;
};

TEST_F(SeriesControls, TheStopCommandBringsTheMenuBack) {
  start_lesson(ChildInput::kNull);
  end_with_stop_and_four();
  EXPECT_TRUE(ended(lesson_));
  EXPECT_EQ(display_.header().mode, ega::kModeText);
}

TEST_F(SeriesControls, AClickOnTheDrawnEnterButtonAndPageDownEachEndAPrompt) {
  start_lesson(ChildInput::kNull);
  ASSERT_TRUE(at_prompt(1));
  click_screen(window_, 605, 337);
  EXPECT_TRUE(at_prompt(2)) << "the click ended no prompt";
  ASSERT_TRUE(screen_.send_keys(window_, {"Next"}));
  EXPECT_TRUE(at_prompt(3)) << "PageDown ended no prompt";
  end_with_stop_and_four();
}

TEST_F(SeriesControls, PageUpInTheWindowGoesBackAPromptInTheLaunchersOwnProgram) {
  start_lesson(ChildInput::kNull);
  ASSERT_TRUE(at_prompt(1));
  ASSERT_TRUE(screen_.send_keys(window_, {"Next"}));
  ASSERT_TRUE(at_prompt(2));
  ASSERT_TRUE(screen_.send_keys(window_, {"Next"}));
  ASSERT_TRUE(at_prompt(3));
  const std::uint32_t seeks = load(display_.header().seek_count);
  ASSERT_TRUE(screen_.send_keys(window_, {"Prior"}));
  // Back at prompt 1 (the second key read), in the same process the launcher waits for.
  EXPECT_TRUE(eventually(
      [&] {
        return load(display_.header().seeks_done) == seeks + 1 &&
               load(display_.header().prompts_begun) == 2u;
      },
      kStartLimit));
  EXPECT_EQ(load(display_.header().program_pid), lesson_);
  EXPECT_EQ(series_.output().find("dissolve ended"), std::string::npos) << series_.output();
  end_with_stop_and_four();
}

TEST_F(SeriesControls, ClosingTheWindowEndsTheSeriesAndLeavesNothingRunning) {
  start_lesson(ChildInput::kNull);
  // SDL turns SIGTERM into the same quit event as the window's close button.
  ASSERT_EQ(kill(monitor_, SIGTERM), 0);
  EXPECT_EQ(series_.wait(kSeriesLimit), 0) << series_.output();
  EXPECT_NE(series_.output().find("the monitor window was closed"), std::string::npos)
      << series_.output();
  EXPECT_TRUE(eventually([&] { return ended(lesson_) && ended(monitor_); }, kStartLimit));
  std::string error;
  const ega::Display claimed =
      ega::Display::open(display_path_.string(), ega::DisplayRole::kProgram, error);
  EXPECT_TRUE(claimed) << error;
}

TEST_F(SeriesControls, AWindowThatDiesIsAFailureOfTheSeries) {
  start_lesson(ChildInput::kNull);
  ASSERT_EQ(kill(monitor_, SIGKILL), 0);
  EXPECT_EQ(series_.wait(kSeriesLimit), 1) << series_.output();
  EXPECT_NE(series_.output().find("the monitor window died of signal 9 (SIGKILL)"),
            std::string::npos)
      << series_.output();
  EXPECT_EQ(series_.output().find("the monitor window was closed"), std::string::npos)
      << series_.output();
  EXPECT_TRUE(eventually([&] { return ended(lesson_) && ended(monitor_); }, kStartLimit));
}

TEST_F(SeriesControls, CtrlCInTheLaunchersTerminalEndsItAndWhatItStarted) {
  start_lesson(ChildInput::kTerminal);
  const termios before = series_.terminal();
  // Ctrl-C reaches the terminal's whole foreground group, the launcher's.
  ASSERT_EQ(kill(-series_.pid(), SIGINT), 0);
  EXPECT_EQ(series_.wait(kSeriesLimit), 128 + SIGINT) << series_.output();
  EXPECT_TRUE(eventually([&] { return ended(lesson_) && ended(monitor_); }, kStartLimit));
  const termios after = series_.terminal();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  // No display is left locked: a program can claim it.
  std::string error;
  const ega::Display claimed =
      ega::Display::open(display_path_.string(), ega::DisplayRole::kProgram, error);
  EXPECT_TRUE(claimed) << error;
}

}  // namespace
