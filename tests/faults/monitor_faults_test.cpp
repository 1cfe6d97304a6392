// Faults around the monitor window, for real on a virtual X screen (skipped without Xvfb): the
// monitor killed while the demonstration plays, the demonstration killed mid-frame under a
// monitor that then shows the next program, the monitor's display file cut short, and the
// launcher killed outright under its window.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

#include "platform/posix/display_file.h"
#include "tests/monitor/monitor_fixture.h"

namespace {

constexpr int kFramesBeforeTheKill = 50;  // changes of the display: well into the first run

class MonitorFaults : public MonitorTest {
 protected:
  // dissolve from the demo folder, at fifty times real speed so that it is caught
  // playing, past its title into the first run once it has claimed the display.
  ChildProcess start_playing(const ega::Display& display) {
    ChildOptions options = child_options();
    options.folder = EGA_DEMO_DIR;
    options.environment.push_back("EGA_SPEED=50");
    ChildProcess dissolve = ChildProcess::start({built_demo("dissolve").string()}, options);
    EXPECT_TRUE(eventually([&] { return field(display.header().program_pid) == dissolve.pid(); },
                           kStartLimit));
    EXPECT_TRUE(dissolve.write_input("\r"));
    const std::uint32_t before = field(display.header().change_counter);
    EXPECT_TRUE(eventually(
        [&] { return field(display.header().change_counter) - before > kFramesBeforeTheKill; },
        kStartLimit));
    return dissolve;
  }

  template <typename T>
  static T field(T& shared) {
    return std::atomic_ref<T>(shared).load();
  }
};

TEST_F(MonitorFaults, TheDemonstrationPlaysOnToItsEndWhenTheMonitorIsKilledMidRun) {
  REQUIRE_BUILT(built_demo("dissolve"));
  unsigned long window = 0;
  ChildProcess monitor = start_monitor({}, window);
  const ega::Display display = open_display();
  ChildProcess dissolve = start_playing(display);
  monitor.signal(SIGKILL);
  ASSERT_EQ(monitor.wait(kStartLimit), 128 + SIGKILL);
  EXPECT_FALSE(ega::monitor_attached(display.header()));
  ASSERT_TRUE(dissolve.write_input(std::string(11, '\r')));  // the other eleven prompts
  dissolve.close_input();
  EXPECT_EQ(dissolve.wait(kSeriesLimit), 0);
  EXPECT_EQ(display.header().mode, ega::kModeGraphics);
}

TEST_F(MonitorFaults, TheMonitorShowsTheNextProgramAfterOneKilledMidFrame) {
  REQUIRE_BUILT(built_demo("dissolve"));
  REQUIRE_BUILT(built_demo("menu"));
  unsigned long window = 0;
  ChildProcess monitor = start_monitor({}, window);
  const ega::Display display = open_display();
  ChildProcess dissolve = start_playing(display);
  dissolve.signal(SIGKILL);
  ASSERT_EQ(dissolve.wait(kStartLimit), 128 + SIGKILL);

  EXPECT_EQ(run_demo("menu"), 0);
  EXPECT_TRUE(monitor.running());
  EXPECT_TRUE(ega::monitor_attached(display.header()));
  const std::uint32_t beat = field(display.header().monitor_heartbeat);
  EXPECT_TRUE(
      eventually([&] { return field(display.header().monitor_heartbeat) != beat; }, kStartLimit))
      << "the monitor's heartbeat stopped";
  const std::optional<ega::Picture> shown = snapshot();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->rgb, ega::render_visible(display.memory()).rgb);
}

TEST_F(MonitorFaults, TheMonitorSurvivesItsDisplayFileCutShort) {
  unsigned long window = 0;
  ChildProcess monitor = start_monitor({}, window);
  std::filesystem::resize_file(display_path_, 0);
  // Long enough for several refreshes of the window from the mapping.
  EXPECT_FALSE(eventually([&] { return !monitor.running(); }, std::chrono::milliseconds(1000)))
      << "the monitor ended";
  monitor.signal(SIGTERM);
  EXPECT_EQ(monitor.wait(kStartLimit), 0);
}

// The launcher killed outright (no trap of its own runs) while its window shows the menu: the
// window it started closes with it, and the display is free for the next launcher.
TEST_F(MonitorFaults, TheWindowClosesWithItsLauncherKilledOutright) {
  REQUIRE_BUILT(built_demo("series"));
  ChildOptions options = child_options();
  options.output = ChildOutput::kTogether;
  ChildProcess launcher = ChildProcess::start({built_demo("series").string()}, options);
  const std::int32_t monitor = launcher_window();
  ASSERT_NE(monitor, 0) << launcher.output();
  launcher.signal(SIGKILL);
  ASSERT_EQ(launcher.wait(kStartLimit), 128 + SIGKILL);
  const ega::Display display = open_display();
  EXPECT_TRUE(eventually([&] { return !ega::monitor_attached(display.header()); }, kStartLimit))
      << "the window (pid " << monitor << ") still runs without its launcher";
  kill(monitor, SIGKILL);  // whatever happened, nothing is left behind
}

}  // namespace
