// The monitor tests' shared fixture; see monitor_fixture.h.
#include "tests/monitor/monitor_fixture.h"
#include "platform/posix/display_file.h"
#include "platform/posix/png.h"

#include <atomic>

#include "tests/support/temp_dir.h"
#include "view/view.h"

std::filesystem::path built_tool(const std::string& name) {
  return std::filesystem::path(EGA_BINARY_DIR) / name;
}

std::filesystem::path built_demo(const std::string& name) {
  return std::filesystem::path(EGA_DEMO_DIR) / name;
}

// Can end early with a skip or a fatal failure, which derived fixtures must check for. folder_ is
// still empty if that happens before the folder is made, and TearDown relies on this.
void MonitorTest::SetUp() {
  const std::string missing = missing_x_tool();
  if (!missing.empty()) {
    GTEST_SKIP() << missing << " is not installed (scripts/setup installs it): the monitor is "
                 << "tested in a real window on a virtual X screen";
  }
  REQUIRE_BUILT(built_tool("ega-monitor"));
  REQUIRE_BUILT(built_tool("ega"));
  folder_ = make_temp_dir("ega-monitor-test");
  display_path_ = folder_ / "display";
  std::string error;
  ASSERT_TRUE(screen_.start(error)) << error;
}

void MonitorTest::TearDown() {
  if (folder_.empty()) return;
  // With an error code the removal reports a failure there instead of throwing out of TearDown.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// Points the monitor and the tools at this test's own display file and X screen. The entries that
// end in '=' unset their variables in the child, so values from the surrounding environment don't
// reach it.
std::vector<std::string> MonitorTest::environment() const {
  return {"EGA_DISPLAY=" + display_path_.string(),
          screen_.display_setting(),
          "EGA_SPEED=0",
          "EGA_SNAPSHOTS=",
          "EGA_FRAMES=",
          "XDG_PICTURES_DIR="};
}

// `window` is 0 when no window was found, so callers check it before they send keys to it.
ChildProcess MonitorTest::start_monitor(const std::vector<std::string>& options,
                                        unsigned long& window) {
  std::vector<std::string> command = {built_tool("ega-monitor").string()};
  command.insert(command.end(), options.begin(), options.end());
  ChildProcess monitor = ChildProcess::start(command, child_options());
  window = window_of_monitor(monitor.pid());
  return monitor;
}

// Waits in turn for the pid in the display, the heartbeat and the window, each for at most
// kStartLimit. A step that fails is recorded, but the later ones are still tried.
unsigned long MonitorTest::window_of_monitor(pid_t pid) {
  const ega::Display display = open_display();
  ega::DisplayHeader& header = display.header();
  const auto monitor_pid = [&] { return std::atomic_ref<std::int32_t>(header.monitor_pid).load(); };
  const auto heartbeat = [&] {
    return std::atomic_ref<std::uint32_t>(header.monitor_heartbeat).load();
  };
  const bool claimed = eventually([&] { return monitor_pid() == pid; }, kStartLimit);
  EXPECT_TRUE(claimed) << "the monitor did not record its pid in the display";
  // The heartbeat starts once the window and its renderer are made (SDL may make the window
  // anew for its renderer), so the window found after it is the one that stays.
  const std::uint32_t beat = heartbeat();
  // Any change counts, so the value the heartbeat starts from doesn't matter.
  const bool beating = eventually([&] { return heartbeat() != beat; }, kStartLimit);
  EXPECT_TRUE(beating) << "the monitor's heartbeat did not start";
  const std::optional<unsigned long> found = screen_.find_window(pid, kStartLimit);
  EXPECT_TRUE(found.has_value()) << "the monitor's window did not appear";
  return found.value_or(0);
}

void MonitorTest::click_screen(unsigned long window, int x, int y) const {
  const auto size = screen_.size(window);
  ASSERT_TRUE(size.has_value());
  const ega::Placement place = ega::place_picture(size->first, size->second, {});
  ASSERT_GT(place.width, 0);
  // Aims at the middle of the screen pixel as it is scaled in the window. With a 640-pixel screen
  // drawn 1280 wide from 0, x 605 gives 1211 * 1280 / 1280 = 1211, within the pixel's columns 1210
  // and 1211.
  const int window_x = place.x + (2 * x + 1) * place.width / (2 * ega::kScreenWidth);
  const int window_y = place.y + (2 * y + 1) * place.height / (2 * ega::kScreenHeight);
  ASSERT_TRUE(screen_.click(window, window_x, window_y));
}

// A failed open is recorded as a test failure and still returns, so a caller that needs the
// display must test it.
ega::Display MonitorTest::open_display() const {
  std::string error;
  ega::Display display = ega::Display::open(display_path_.string(), ega::DisplayRole::kTool, error);
  EXPECT_TRUE(display) << error;
  return display;
}

// Gives the pid of the monitor, not a window id, once the display also holds a launcher note; 0
// when that doesn't happen in time.
std::int32_t MonitorTest::launcher_window() const {
  std::int32_t monitor = 0;
  const bool up = eventually(
      [&] {
        const ega::Display display = open_display();
        monitor = std::atomic_ref<std::int32_t>(display.header().monitor_pid).load();
        return monitor != 0 && ega::launcher_note(display.header()) != "";
      },
      kStartLimit);
  return up ? monitor : 0;
}

int MonitorTest::run_demo(const std::string& name) const {
  ChildOptions options = child_options();
  // The demo runs in its own folder, where the driver and font files are.
  options.folder = EGA_DEMO_DIR;
  return run_command({built_demo(name).string()}, options, kStartLimit);
}

// Taken by a separate `ega` process from the shared display, so it shows the display's picture and
// not the window's. Empty when the command fails or runs out of time.
std::optional<ega::Picture> MonitorTest::snapshot() const {
  const std::filesystem::path out = folder_ / "snapshot.png";
  if (run_command({built_tool("ega").string(), "snapshot", out.string()}, child_options(),
                  kStartLimit) != 0) {
    return std::nullopt;
  }
  return ega::read_png(out);
}
