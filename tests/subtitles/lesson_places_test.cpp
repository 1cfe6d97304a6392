// The place recognition on the real lessons, the built programs on their real files: at each
// prompt of every lesson the display shows the place a person reads off the reference pictures;
// for dissolve also in a second run on the same display with Enters typed ahead, and after a
// run killed halfway is started again.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine/display.h"
#include "platform/posix/display_file.h"
#include "subtitles/places.h"
#include "tests/subtitles/lesson_places.h"
#include "tests/subtitles/series_lessons.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kLimit{20'000};

class LessonPlaces : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_dir("lesson-places");
    for (const char* file : {"EGAVGA.BGI", "GB2312.FNT", "shapes.out", "shapes.tex"}) {
      fs::copy_file(fs::path(EGA_DEMO_DIR) / file, folder_ / file);
    }
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Starts the lesson on this test's display, its snapshots (one at each key read) in a folder
  // of the run's own: dissolve's program, or the lesson program on the lesson folder of that
  // name in the demo folder.
  ChildProcess start_lesson(const std::string& lesson = "dissolve") {
    shots_ = folder_ / ("shots-" + std::to_string(++runs_));
    fs::create_directory(shots_);
    std::vector<std::string> command = {(fs::path(EGA_DEMO_DIR) / lesson).string()};
    if (lesson != "dissolve") {
      command = {(fs::path(EGA_DEMO_DIR) / "lesson").string(),
                 (fs::path(EGA_DEMO_DIR) / "lessons" / lesson).string()};
    }
    return ChildProcess::start(
        command, {.environment = {"EGA_DISPLAY=" + display_path().string(), "EGA_SPEED=0",
                                  "EGA_SNAPSHOTS=" + shots_.string()},
                  .unset_prefix = "EGA_",
                  .folder = folder_});
  }

  // Waits until the lesson of this run waits at prompt n (from 1), and gives the place that its
  // display shows there.
  subtitles::Place place_at_prompt(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.png", n);
    EXPECT_TRUE(eventually([&] { return fs::exists(shots_ / name); }, kLimit))
        << "the lesson did not reach prompt " << n;
    std::string error;
    const ega::Display display =
        ega::Display::open(display_path().string(), ega::DisplayRole::kTool, error);
    EXPECT_TRUE(display) << error;
    if (!display) return subtitles::Place::kNone;
    return subtitles::place_on_display(display.memory());
  }

  fs::path display_path() const { return folder_ / "display"; }

  fs::path folder_;
  fs::path shots_;
  int runs_ = 0;
};

TEST_F(LessonPlaces, EveryPromptShowsItsPlaceInEveryRunHoweverTheEntersCome) {
  const LessonPrompts& dissolve = kDissolvePrompts;
  const int prompts = dissolve.prompts();
  // A first run, one Enter at each prompt.
  ChildProcess first = start_lesson();
  for (int n = 1; n <= prompts; ++n) {
    SCOPED_TRACE("first run, prompt " + std::to_string(n));
    EXPECT_EQ(place_at_prompt(n), dissolve.at(n));
    ASSERT_TRUE(first.write_input("\r"));
  }
  ASSERT_EQ(first.wait(kLimit), 0);

  // A second run on the display the first left: three Enters typed ahead on the title screen
  // carry it to prompt 4 at once; it is killed at prompt 8, with the conclusion line on view.
  ChildProcess second = start_lesson();
  EXPECT_EQ(place_at_prompt(1), dissolve.at(1));
  ASSERT_TRUE(second.write_input("\r\r\r"));
  for (int n = 4; n <= 8; ++n) {
    SCOPED_TRACE("second run, prompt " + std::to_string(n));
    EXPECT_EQ(place_at_prompt(n), dissolve.at(n));
    if (n < 8) {
      ASSERT_TRUE(second.write_input("\r"));
    }
  }
  second.signal(SIGKILL);
  ASSERT_EQ(second.wait(kLimit), 128 + SIGKILL);

  // Started again over what the killed run left.
  ChildProcess third = start_lesson();
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE("third run, prompt " + std::to_string(n));
    EXPECT_EQ(place_at_prompt(n), dissolve.at(n));
    ASSERT_TRUE(third.write_input("\r"));
  }
  ASSERT_TRUE(third.write_input(std::string(static_cast<std::size_t>(prompts - 2), '\r')));
  EXPECT_EQ(third.wait(kLimit), 0);
  // The lesson ends on a blank screen: no subtitle.
  EXPECT_EQ(place_at_prompt(prompts), subtitles::Place::kNone);
}

// The other lessons of the series, lesson folders whose places are added as the window adds
// them, each played once: every prompt shows its own place, none of another lesson's.
TEST_F(LessonPlaces, EveryPromptOfTheOtherLessonsShowsItsPlace) {
  ASSERT_EQ(series_lesson_folders().size(), 2u);
  for (const LessonPrompts* lesson : {&kCellsPrompts, &kBalancePrompts}) {
    ChildProcess run = start_lesson(lesson->program);
    for (int n = 1; n <= lesson->prompts(); ++n) {
      SCOPED_TRACE(std::string(lesson->program) + ", prompt " + std::to_string(n));
      ASSERT_NE(lesson->at(n), subtitles::Place::kNone) << "no such place";
      EXPECT_EQ(subtitles::place_name(place_at_prompt(n)), subtitles::place_name(lesson->at(n)));
      ASSERT_TRUE(run.write_input("\r"));
    }
    EXPECT_EQ(run.wait(kLimit), 0) << lesson->program;
    EXPECT_EQ(place_at_prompt(lesson->prompts()), subtitles::Place::kNone)
        << "the lesson ends on a blank screen";
  }
}

}  // namespace
