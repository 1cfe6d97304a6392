// The built `dissolve` as a process: the whole script with keys on its standard input, the
// pictures at its prompts, and its failures with their messages and exit codes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/display_file.h"
#include "platform/posix/png.h"
#include "platform/runtime/console.h"
#include "tests/dissolve/demonstration_data.h"
#include "tests/support/child_process.h"
#include "tests/support/lesson_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPrompts = 12;
const std::string kEnters(kPrompts, '\r');

constexpr std::uint32_t kRgbBlack = ega::kStandardColours[0];
constexpr std::uint32_t kRgbRed = ega::kStandardColours[4];
constexpr std::uint32_t kRgbMagenta = ega::kStandardColours[5];
constexpr std::uint32_t kRgbWhite = ega::kStandardColours[15];

class DissolveProgram : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_dir("dissolve-run");
    fs::copy_file(fs::path(EGA_DEMO_DIR) / "EGAVGA.BGI", folder_ / "EGAVGA.BGI");
    write_file(folder_ / "shapes.out", demonstration_sprites());
    write_file(folder_ / "shapes.tex", demonstration_scenes());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Runs the built program in the test's folder, on a display file of its own, with none of
  // the test's EGA_ settings but `environment`, and `keys` on its standard input.
  ChildResult run(const std::string& keys, const std::vector<std::string>& environment = {}) {
    std::vector<std::string> settings = {"EGA_DISPLAY=" + (folder_ / "display").string(),
                                         "EGA_SPEED=0"};
    settings.insert(settings.end(), environment.begin(), environment.end());
    return run_to_end({(fs::path(EGA_DEMO_DIR) / "dissolve").string()},
                      {.environment = settings,
                       .unset_prefix = "EGA_",
                       .folder = folder_,
                       .output = ChildOutput::kOutputOnly},
                      keys);
  }

  // The snapshots of a run made with EGA_SNAPSHOTS=snapshots(), in the order taken.
  std::vector<ega::Picture> snapshots() const {
    std::vector<ega::Picture> pictures;
    for (const fs::path& file : files_in_order(snapshot_folder()))
      pictures.push_back(ega::read_png(file).value_or(ega::Picture{}));
    return pictures;
  }

  fs::path snapshot_folder() const { return folder_ / "snapshots"; }
  std::string snapshot_setting() const {
    fs::create_directory(snapshot_folder());
    return "EGA_SNAPSHOTS=" + snapshot_folder().string();
  }

  // The display file the program left behind, opened as a tool.
  ega::Display display() const { return display_left(folder_ / "display"); }

  fs::path folder_;
};

TEST_F(DissolveProgram, TwelveEntersEndOnABlankGraphicsScreenWithExitCodeZero) {
  const ChildResult result = run(kEnters, {snapshot_setting()});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  const ega::Display d = display();
  ASSERT_TRUE(d);
  EXPECT_TRUE(blank_graphics_screen(d));
  // Every prompt showed its button on the page in view. The keys were all waiting before the
  // first run began, so every Enter after the first was typed during a run and answered the
  // next prompt at once.
  const std::vector<ega::Picture> pictures = snapshots();
  ASSERT_EQ(pictures.size(), static_cast<std::size_t>(kPrompts));
  for (int p = 0; p < kPrompts; ++p) {
    ASSERT_FALSE(pictures[p].rgb.empty()) << "prompt " << p + 1;
    EXPECT_EQ(pictures[p].at(580, 327), kRgbWhite) << "prompt " << p + 1;
    EXPECT_EQ(pictures[p].at(630, 347), kRgbWhite) << "prompt " << p + 1;
    EXPECT_EQ(pictures[p].at(605, 338), kRgbMagenta) << "prompt " << p + 1;
  }
}

// The conclusion line is written before the runs of scenes 20 to 27 and 26 to 31, whose even
// number of frames ends on its page: it stands at the prompts after them (8 and 11). The
// captions of the runs after those (prompts 9 and 12) clear it from both pages.
TEST_F(DissolveProgram, ConclusionLineStandsAfterItsRunsAndIsGoneAfterTheNext) {
  ASSERT_EQ(run(kEnters, {snapshot_setting()}).exit_code, 0);
  const std::vector<ega::Picture> pictures = snapshots();
  ASSERT_EQ(pictures.size(), static_cast<std::size_t>(kPrompts));
  auto strip_colours = [&](int prompt, int& red, int& white, int& other) {
    red = white = other = 0;
    for (int y = 106; y <= 121; ++y) {
      for (int x = 106; x <= 346; ++x) {
        const std::uint32_t c = pictures[prompt - 1].at(x, y);
        (c == kRgbRed ? red : c == kRgbWhite ? white : other) += 1;
      }
    }
  };
  int red, white, other;
  for (int prompt : {8, 11}) {
    strip_colours(prompt, red, white, other);
    EXPECT_EQ(other, 0) << "prompt " << prompt;
    EXPECT_GT(red, white) << "prompt " << prompt;
    EXPECT_GT(white, 0) << "prompt " << prompt;
  }
  for (int prompt : {7, 9, 12}) {
    strip_colours(prompt, red, white, other);
    EXPECT_EQ(red, 0) << "prompt " << prompt;
  }
}

// Ctrl-C (3) and an extended key (0, then its code) at the second prompt are read and ignored:
// the picture stays as it was and the same number of Enters still ends the run.
TEST_F(DissolveProgram, BreakAndExtendedKeysAtAPromptChangeNothing) {
  const std::string keys = "\r\x03" + std::string(1, '\0') + "\x3b" + kEnters.substr(1);
  ASSERT_EQ(run(keys, {snapshot_setting()}).exit_code, 0);
  const std::vector<ega::Picture> pictures = snapshots();
  ASSERT_GT(pictures.size(), static_cast<std::size_t>(kPrompts));
  const std::size_t extra = pictures.size() - kPrompts;
  for (std::size_t i = 2; i <= 1 + extra; ++i) {
    EXPECT_TRUE(pictures[i] == pictures[1]) << "key read " << i + 1;
  }
}

TEST_F(DissolveProgram, MissingDriverGivesTheMessageAndExitCodeOneBeforeAnyDataFile) {
  fs::remove(folder_ / "EGAVGA.BGI");
  // Without the data files an opening of either would end the run with error 2 instead.
  fs::remove(folder_ / "shapes.out");
  fs::remove(folder_ / "shapes.tex");
  const ChildResult result = run(kEnters);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, " graphics system error:Device driver file not found (EGAVGA.BGI)\r\n");
}

struct FailureCase {
  const char* name;
  const char* remove;         // a data file taken away, or ""
  const char* sprite_file;    // replaces shapes.out when not ""
  const char* scene_fixture;  // a fixture that replaces shapes.tex when not ""
  const char* environment;    // one more setting, or ""
  int error;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class DataFailure : public DissolveProgram, public testing::WithParamInterface<FailureCase> {};

// A failing file operation or memory request ends the run with the runtime error report and the
// error number as exit code; the graphics mode stays on.
TEST_P(DataFailure, EndsWithTheRuntimeErrorReport) {
  const FailureCase& c = GetParam();
  const fs::path fixtures = fs::path(EGA_FIXTURES) / "dissolve";
  if (*c.remove != '\0') fs::remove(folder_ / c.remove);
  if (*c.sprite_file != '\0') {
    fs::copy_file(fixtures / c.sprite_file, folder_ / "shapes.out",
                  fs::copy_options::overwrite_existing);
  }
  if (*c.scene_fixture != '\0') {
    fs::copy_file(fixtures / c.scene_fixture, folder_ / "shapes.tex",
                  fs::copy_options::overwrite_existing);
  }
  std::vector<std::string> environment;
  if (*c.environment != '\0') environment.emplace_back(c.environment);
  const ChildResult result = run(kEnters, environment);
  EXPECT_EQ(result.exit_code, c.error);
  EXPECT_TRUE(is_runtime_error_report(result.out, c.error)) << result.out;
  const ega::Display d = display();
  ASSERT_TRUE(d);
  EXPECT_EQ(d.header().mode, ega::kModeGraphics);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DataFailure,
    testing::Values(FailureCase{"MissingSpriteFile", "shapes.out", "", "", "", kErrorFileNotFound},
                    FailureCase{"MissingSceneFile", "shapes.tex", "", "", "", kErrorFileNotFound},
                    FailureCase{"SpriteRecordOneByteShort", "", "malformed/short-record.out", "",
                                "", kErrorDiskRead},
                    FailureCase{"CommaJoinedToANumber", "", "", "malformed/comma-after-number.tex",
                                "", kErrorInvalidNumber},
                    FailureCase{"NoMemoryForASprite", "", "sprite-24x24.out", "", "EGA_MEMORY=256",
                                kErrorHeapOverflow}),
    [](const testing::TestParamInfo<FailureCase>& param_info) { return param_info.param.name; });

}  // namespace
