// The monitor in a real window on a virtual X screen: the picture it shows, the keys it passes
// to the display's keyboard, its screenshots, and its independence from the programs.
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix/display_file.h"
#include "platform/posix/png.h"
#include "tests/monitor/monitor_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Where the window's picture is compared with the display's: every pixel of the 640 x 350
// picture, at the middle of where it is shown, so that the scaling's rounding cannot matter.
// Returns the number of differing pixels and describes the first in `first`.
int compare_shown(const ega::Picture& window, const ega::Picture& display, std::string& first) {
  int differing = 0;
  for (int y = 0; y < ega::kScreenHeight; ++y) {
    for (int x = 0; x < ega::kScreenWidth; ++x) {
      const int shown_x = static_cast<int>((x + 0.5) * window.width / ega::kScreenWidth);
      const int shown_y = static_cast<int>((y + 0.5) * window.height / ega::kScreenHeight);
      const std::uint8_t* want =
          &display.rgb[(std::size_t(y) * display.width + std::size_t(x)) * 3];
      const std::uint8_t* got =
          &window.rgb[(std::size_t(shown_y) * window.width + std::size_t(shown_x)) * 3];
      if (want[0] == got[0] && want[1] == got[1] && want[2] == got[2]) continue;
      if (differing++ == 0) {
        first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") shown at (" +
                std::to_string(shown_x) + ", " + std::to_string(shown_y) + ") is " +
                std::to_string(got[0]) + "," + std::to_string(got[1]) + "," +
                std::to_string(got[2]) + " instead of " + std::to_string(want[0]) + "," +
                std::to_string(want[1]) + "," + std::to_string(want[2]);
      }
    }
  }
  return differing;
}

class MonitorWindowTest : public MonitorTest {
 protected:
  // Waits until the window shows what `ega snapshot` sees, and checks that it does.
  void expect_window_shows_display(unsigned long window, int width, int height) {
    const std::optional<ega::Picture> expected = snapshot();
    ASSERT_TRUE(expected.has_value()) << "ega snapshot failed";
    std::string first;
    int differing = -1;
    std::optional<ega::Picture> shown;
    eventually(
        [&] {
          shown = screen_.capture(window);
          if (!shown || shown->width != width || shown->height != height) return false;
          differing = compare_shown(*shown, *expected, first);
          return differing == 0;
        },
        kStartLimit);
    ASSERT_TRUE(shown.has_value()) << "xwd could not take the window's picture";
    ASSERT_EQ(shown->width, width);
    ASSERT_EQ(shown->height, height);
    EXPECT_EQ(differing, 0) << "first difference: " << first;
  }

  std::uint32_t heartbeat() const {
    const ega::Display display = open_display();
    return std::atomic_ref<std::uint32_t>(display.header().monitor_heartbeat).load();
  }
};

struct PictureCase {
  const char* name;
  std::vector<std::string> options;
  int width;  // of the window and so of the picture, which fills it at start-up
  int height;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PictureCase& row, std::ostream* out) {
  *out << row.name;
}

class MonitorPictureTest : public MonitorWindowTest,
                           public testing::WithParamInterface<PictureCase> {};

TEST_P(MonitorPictureTest, ShowsTheMenuLeftOnTheDisplay) {
  REQUIRE_BUILT(built_demo("menu"));
  unsigned long window = 0;
  ChildProcess monitor = start_monitor(GetParam().options, window);
  ASSERT_NE(window, 0u);
  ASSERT_EQ(run_demo("menu"), 0);
  {
    const ega::Display display = open_display();
    ASSERT_EQ(display.header().mode, ega::kModeGraphics);
  }
  expect_window_shows_display(window, GetParam().width, GetParam().height);
  EXPECT_TRUE(monitor.running());
}

INSTANTIATE_TEST_SUITE_P(
    Views, MonitorPictureTest,
    testing::Values(PictureCase{"SquarePixelsAtScaleOne", {"--square", "--integer"}, 640, 350},
                    PictureCase{"FourToThree", {}, 640, 480}),
    [](const testing::TestParamInfo<PictureCase>& test) { return test.param.name; });

// The tests' X server has no window manager, so nobody honours a fullscreen request there: F11
// makes the window cover the screen itself, and the picture follows the window's real size; F11
// again gives the window back its size.
TEST_F(MonitorWindowTest, FullscreenFollowsTheWindowsRealSizeWithoutAWindowManager) {
  REQUIRE_BUILT(built_demo("menu"));
  unsigned long window = 0;
  ChildProcess monitor = start_monitor({}, window);
  ASSERT_NE(window, 0u);
  ASSERT_EQ(run_demo("menu"), 0);
  expect_window_shows_display(window, 640, 480);
  ASSERT_TRUE(screen_.send_keys(window, {"F11"}));
  expect_window_shows_display(window, 1024, 768);  // the whole virtual screen
  ASSERT_TRUE(screen_.send_keys(window, {"F11"}));
  expect_window_shows_display(window, 640, 480);
}

TEST_F(MonitorWindowTest, ShowsThePowerOnScreenAfterAReset) {
  REQUIRE_BUILT(built_demo("menu"));
  unsigned long window = 0;
  ChildProcess monitor = start_monitor({"--square", "--integer"}, window);
  ASSERT_EQ(run_demo("menu"), 0);
  ASSERT_EQ(run_command({built_tool("ega").string(), "reset"}, child_options(), kStartLimit), 0);
  expect_window_shows_display(window, 640, 350);
}

// A key press as xdotool names it, and what arrives in the display's keyboard for it.
struct KeyCase {
  const char* keys;
  std::vector<std::uint8_t> bytes;
  std::uint32_t breaks = 0;
};

const KeyCase kKeyCases[] = {
    {"a", {'a'}},
    {"shift+a", {'A'}},
    {"7", {'7'}},
    {"space", {' '}},
    {"asciitilde", {'~'}},
    {"Return", {13}},
    {"KP_Enter", {13}},
    {"ctrl+m", {13}},
    {"Escape", {27}},
    {"BackSpace", {8}},
    {"Tab", {9}},
    {"ctrl+a", {1}},
    {"ctrl+c", {3}},
    {"ctrl+z", {26}},
    {"F1", {0, 59}},
    {"F10", {0, 68}},
    {"Home", {0, 71}},
    {"Up", {0, 72}},
    {"Prior", {0, 73}},
    {"Left", {0, 75}},
    {"Right", {0, 77}},  // with the presenter keys off
    {"End", {0, 79}},
    {"Down", {0, 80}},
    {"Next", {0, 81}},
    {"Insert", {0, 82}},
    {"Delete", {0, 83}},
    {"KP_Home", {0, 71}},  // the keypad with Num Lock off
    {"KP_Delete", {0, 83}},
    {"ctrl+Pause", {}, 1},
    {"ctrl+Scroll_Lock", {}, 1},
    // The window's own keys reach no program.
    {"F8", {}},
    {"F8", {}},
    {"F9", {}},
    {"F9", {}},
    {"F11", {}},
    {"alt+Return", {}},
    {"ctrl+F1", {}},
    {"ctrl+F1", {}},
    {"ctrl+F11", {}},
    {"ctrl+F12", {}},
};

constexpr std::uint8_t kSentinel = '.';  // typed after each case: its bytes end there

TEST_F(MonitorWindowTest, PassesKeysAsTheOldKeyboardGaveThem) {
  unsigned long window = 0;
  ChildProcess monitor = start_monitor({"--no-presenter-keys"}, window);
  ASSERT_NE(window, 0u);
  const ega::Display display = open_display();
  ega::DisplayHeader& header = display.header();
  // Keys go to a program that runs: this test's own process stands for it.
  std::atomic_ref<std::int32_t>(header.program_pid).store(static_cast<std::int32_t>(getpid()));
  for (const KeyCase& key : kKeyCases) {
    SCOPED_TRACE(key.keys);
    const std::uint32_t breaks_before = std::atomic_ref<std::uint32_t>(header.break_count).load();
    ASSERT_TRUE(screen_.send_keys(window, {key.keys, "period"}));
    std::vector<std::uint8_t> arrived;
    const bool ended = eventually(
        [&] {
          std::uint8_t byte = 0;
          while (ega::pop_key(header, byte)) {
            if (byte == kSentinel) return true;
            arrived.push_back(byte);
          }
          return false;
        },
        kStartLimit);
    ASSERT_TRUE(ended) << "the sentinel key never arrived";
    EXPECT_EQ(arrived, key.bytes);
    EXPECT_EQ(std::atomic_ref<std::uint32_t>(header.break_count).load() - breaks_before,
              key.breaks);
  }
  EXPECT_TRUE(monitor.running());
}

TEST_F(MonitorWindowTest, WritesBothScreenshotsOnF12) {
  unsigned long window = 0;
  ChildProcess monitor = start_monitor({}, window);
  ASSERT_TRUE(screen_.send_keys(window, {"F12"}));
  std::filesystem::path corrected;
  std::filesystem::path raw;
  const bool written = eventually(
      [&] {
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
          const std::string name = entry.path().filename().string();
          if (name.starts_with("ega-screenshot-") && name.ends_with("-640x350.png")) {
            raw = entry.path();
          } else if (name.starts_with("ega-screenshot-")) {
            corrected = entry.path();
          }
        }
        return !raw.empty() && !corrected.empty() && ega::read_png(raw) && ega::read_png(corrected);
      },
      kStartLimit);
  ASSERT_TRUE(written) << "no pair of screenshots appeared in the monitor's folder";
  const std::optional<ega::Picture> raw_picture = ega::read_png(raw);
  const std::optional<ega::Picture> corrected_picture = ega::read_png(corrected);
  const std::optional<ega::Picture> display = snapshot();
  ASSERT_TRUE(display.has_value());
  EXPECT_EQ(raw_picture->width, 640);
  EXPECT_EQ(raw_picture->height, 350);
  EXPECT_EQ(raw_picture->rgb, display->rgb);
  EXPECT_EQ(corrected_picture->width, 640);
  EXPECT_EQ(corrected_picture->height, 480);
  EXPECT_EQ(corrected_picture->rgb, ega::aspect_corrected(*display).rgb);
  // The title bar names the file for a while, after what it says of the display.
  const std::string notice =
      " - screenshot " + (std::filesystem::path(".") / corrected.filename()).string();
  EXPECT_TRUE(eventually(
      [&] {
        const std::string title = screen_.title(window);
        return title.starts_with("EGA monitor - text 80 x 25") && title.ends_with(notice);
      },
      kStartLimit))
      << screen_.title(window);
}

TEST_F(MonitorWindowTest, StartedWhileAProgramRunsShowsItAtOnce) {
  REQUIRE_BUILT(built_demo("dissolve"));
  ChildOptions options = child_options();
  options.folder = EGA_DEMO_DIR;
  // At its first key read, on the title screen, dissolve writes the snapshot 001.png.
  options.environment.push_back("EGA_SNAPSHOTS=" + (folder_ / "shots").string());
  ChildProcess dissolve = ChildProcess::start({built_demo("dissolve").string()}, options);
  ASSERT_TRUE(eventually([&] { return ega::read_png(folder_ / "shots" / "001.png").has_value(); },
                         kStartLimit))
      << "dissolve did not reach its first prompt";
  // At speed 1 the window shows no badge over the picture.
  ASSERT_EQ(run_command({built_tool("ega").string(), "speed", "1"}, child_options(), kStartLimit),
            0);
  unsigned long window = 0;
  ChildProcess monitor = start_monitor({"--square", "--integer"}, window);
  expect_window_shows_display(window, 640, 350);
  const std::string title = "EGA monitor - graphics 640 x 350, page 0 - dissolve (pid " +
                            std::to_string(dissolve.pid()) +
                            ") [square pixels, integer scale] - speed 1";
  EXPECT_TRUE(eventually([&] { return screen_.title(window) == title; }, kStartLimit))
      << screen_.title(window);
  EXPECT_TRUE(dissolve.running());
}

// A program killed mid-frame, and the monitor killed while a program plays: see
// tests/faults/monitor_faults_test.cpp.

TEST_F(MonitorWindowTest, ClosesWithZeroAndLetsGoOfTheDisplay) {
  unsigned long window = 0;
  ChildProcess monitor = start_monitor({}, window);
  // SDL turns SIGTERM into the same quit event as the window's close button.
  monitor.signal(SIGTERM);
  EXPECT_EQ(monitor.wait(kStartLimit), 0);
  const ega::Display display = open_display();
  EXPECT_EQ(std::atomic_ref<std::int32_t>(display.header().monitor_pid).load(), 0);
}

TEST_F(MonitorWindowTest, SurvivesNonsenseWrittenIntoTheDisplay) {
  unsigned long window = 0;
  ChildProcess monitor = start_monitor({}, window);
  {
    const ega::Display display = open_display();
    ega::DisplayHeader& header = display.header();
    header.mode = 0xEE;
    header.visible_page = 0xEE;
    header.text_attribute = 0xEE;
    header.cursor_column = 0xEE;
    header.cursor_row = 0xEE;
    for (std::uint8_t& entry : header.palette) entry = 0xEE;
    for (std::uint8_t& byte : header.text) byte = 0xEE;
    std::atomic_ref<std::int32_t>(header.program_pid).store(-5);
    for (int page = 0; page < ega::kPageCount; ++page) {
      std::fill_n(display.page(page), ega::kPageBytes, std::uint8_t{0xEE});
    }
    ega::mark_changed(header);
  }
  const std::uint32_t beat = heartbeat();
  EXPECT_TRUE(eventually([&] { return heartbeat() != beat; }, kStartLimit))
      << "the monitor's heartbeat stopped";
  EXPECT_TRUE(monitor.running());
  EXPECT_TRUE(screen_.capture(window).has_value());
}

TEST_F(MonitorWindowTest, RefusesADisplayFileThatIsNoDisplay) {
  write_file(display_path_, std::string(ega::kDisplayFileBytes, 'x'));
  std::string output;
  ChildOptions options = child_options();
  options.output = ChildOutput::kTogether;
  EXPECT_EQ(run_command({built_tool("ega-monitor").string()}, options, kStartLimit, &output), 1);
  EXPECT_NE(output.find("ega monitor: the display file " + display_path_.string() +
                        " is not a display file (no display magic)"),
            std::string::npos)
      << output;
}

TEST(MonitorWithoutDisplayServer, SaysSoAndEndsWithOne) {
  REQUIRE_BUILT(built_tool("ega-monitor"));
  std::string output;
  const int code = run_command({built_tool("ega-monitor").string()},
                               {.environment = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="},
                                .output = ChildOutput::kTogether},
                               kStartLimit, &output);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(output,
            "ega monitor: no display server (DISPLAY is not set or the X server cannot be "
            "reached); run it under xvfb-run, or use scripts/run --headless\n");
}

TEST(MonitorOptions, RefusesAnUnknownOption) {
  REQUIRE_BUILT(built_tool("ega-monitor"));
  std::string output;
  const int code = run_command({built_tool("ega-monitor").string(), "--bogus"},
                               {.output = ChildOutput::kTogether}, kStartLimit, &output);
  EXPECT_EQ(code, 2);
  EXPECT_TRUE(output.starts_with("ega monitor: unknown option '--bogus'\nusage: ega monitor"))
      << output;
}

}  // namespace
