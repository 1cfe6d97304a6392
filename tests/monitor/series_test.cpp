// The series launcher of the demo folder, with its window (keys typed into the monitor) and
// headless (keys on its standard input): 4 ends in text mode, 1 plays dissolve, 2 cells,
// 3 balance, and other keys leave the menu waiting.
#include <signal.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/posix/display_file.h"
#include "tests/monitor/monitor_fixture.h"

namespace {

constexpr int kDissolvePrompts = 12;
constexpr int kBalancePrompts = 9;
constexpr int kCellsPrompts = 12;

struct SeriesCase {
  const char* name;
  bool headless;
  std::vector<std::string> window_keys;  // typed into the monitor's window
  std::string input;                     // on the launcher's standard input
  int prompts;                           // of the demonstrations played, 0 when none is
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SeriesCase& row, std::ostream* out) {
  *out << row.name;
}

std::vector<std::string> play_then_end() {
  std::vector<std::string> keys = {"1"};
  keys.insert(keys.end(), kDissolvePrompts, "Return");
  keys.push_back("4");
  return keys;
}

// The choice, an Enter for every prompt of the demonstration, then 4.
std::string play_then_end_input(char choice, int prompts) {
  std::string input(1, choice);
  input.append(static_cast<std::size_t>(prompts), '\r');
  input.push_back('4');
  return input;
}

// The key read snapshots of the demonstration's prompts (not the launcher's menu snapshots).
int count_prompt_snapshots(const std::filesystem::path& folder) {
  int count = 0;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".png" && !name.starts_with("menu-")) ++count;
  }
  return count;
}

class SeriesTest : public MonitorTest, public testing::WithParamInterface<SeriesCase> {
 protected:
  std::int32_t attached_monitor() const {
    const ega::Display display = open_display();
    return ega::monitor_attached(display.header())
               ? std::atomic_ref<std::int32_t>(display.header().monitor_pid).load()
               : 0;
  }
};

TEST_P(SeriesTest, EndsInTextModeAfterPlayingWhatWasChosen) {
  const SeriesCase& row = GetParam();
  REQUIRE_BUILT(built_demo("menu"));
  REQUIRE_BUILT(built_demo("series"));
  REQUIRE_BUILT(built_demo("dissolve"));
  REQUIRE_BUILT(built_demo("balance"));
  REQUIRE_BUILT(built_demo("cells"));
  const std::filesystem::path shots = folder_ / "shots";
  ChildOptions options = child_options();
  options.folder = EGA_DEMO_DIR;
  options.environment.push_back("EGA_SNAPSHOTS=" + shots.string());
  options.output = ChildOutput::kTogether;
  std::vector<std::string> command = {built_demo("series").string()};
  if (row.headless) command.push_back("--headless");
  ChildProcess series = ChildProcess::start(command, options);
  ASSERT_TRUE(series.write_input(row.input));
  series.close_input();

  std::int32_t monitor = 0;
  if (!row.headless) {
    // Keys go to the window once the menu has been painted and has ended.
    ASSERT_TRUE(eventually(
        [&] {
          monitor = attached_monitor();
          const ega::Display display = open_display();
          return monitor != 0 && display.header().mode == ega::kModeGraphics &&
                 std::atomic_ref<std::int32_t>(display.header().program_pid).load() == 0;
        },
        kStartLimit))
        << "no monitor and menu: " << series.output();
    const unsigned long window = window_of_monitor(monitor);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(screen_.send_keys(window, row.window_keys));
  }

  ASSERT_EQ(series.wait(kSeriesLimit), 0) << series.output();
  const ega::Display display = open_display();
  EXPECT_EQ(display.header().mode, ega::kModeText);
  EXPECT_EQ(count_prompt_snapshots(shots), row.prompts) << series.output();
  if (row.headless) {
    EXPECT_TRUE(std::filesystem::exists(shots / "menu-1.png")) << series.output();
    EXPECT_EQ(std::filesystem::exists(shots / "menu-2.png"), row.prompts > 0);
    EXPECT_NE(series.output().find("snapshots in " + shots.string()), std::string::npos)
        << series.output();
  } else {
    // The monitor that the launcher opened closes with it.
    EXPECT_TRUE(eventually([&] { return kill(monitor, 0) != 0; }, kStartLimit));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SeriesTest,
    testing::Values(
        SeriesCase{"WindowIgnoresOtherKeysThenFourEnds", false, {"5", "x", "F1", "4"}, "", 0},
        SeriesCase{"WindowOnePlaysDissolve", false, play_then_end(), "", kDissolvePrompts},
        SeriesCase{"HeadlessFourEnds", true, {}, "4", 0},
        SeriesCase{"HeadlessOnePlaysDissolve",
                   true,
                   {},
                   play_then_end_input('1', kDissolvePrompts),
                   kDissolvePrompts},
        SeriesCase{"HeadlessTwoPlaysCells",
                   true,
                   {},
                   play_then_end_input('2', kCellsPrompts),
                   kCellsPrompts},
        SeriesCase{"HeadlessThreePlaysBalance",
                   true,
                   {},
                   play_then_end_input('3', kBalancePrompts),
                   kBalancePrompts}),
    [](const testing::TestParamInfo<SeriesCase>& test) { return test.param.name; });

TEST_F(MonitorTest, HeadlessSeriesEndsClearlyWhenTheKeysRunOut) {
  REQUIRE_BUILT(built_demo("menu"));
  REQUIRE_BUILT(built_demo("series"));
  ChildOptions options = child_options();
  options.folder = EGA_DEMO_DIR;
  options.environment.push_back("EGA_SNAPSHOTS=" + (folder_ / "shots").string());
  options.output = ChildOutput::kTogether;
  std::string output;
  EXPECT_EQ(
      run_command({built_demo("series").string(), "--headless"}, options, kSeriesLimit, &output),
      4);
  EXPECT_NE(output.find("series: standard input ended before the choice 4 (exit)"),
            std::string::npos)
      << output;
}

}  // namespace
