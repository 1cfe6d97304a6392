// The subtitle bar in a real window on a virtual X screen, with the real lessons: at each prompt
// of every lesson the bar under the picture shows, pixel for pixel, the subtitle of the place
// the lesson is at, again when a lesson is started a second time, and a lesson folder's own
// subtitle at each of its prompts when the window follows the folder; screenshots carry the bar
// while it is on and not once F7 has turned it off; what the window cannot follow it names.
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "lesson/glyph_file.h"
#include "monitor/screenshot.h"
#include "monitor/subtitle_bar.h"
#include "platform/posix/display_file.h"
#include "platform/posix/png.h"
#include "subtitles/subtitle_file.h"
#include "tests/monitor/monitor_fixture.h"
#include "tests/subtitles/lesson_places.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The lesson folders of the demo folder, as the launcher plays them.
const fs::path kNeutralisation = fs::path(EGA_DEMO_DIR) / "lessons/neutralisation";

constexpr int kWidth = ega::kScreenWidth;  // square pixels at scale 1: the window's width

// The rows [top, top + height) of a picture.
ega::Picture rows_of(const ega::Picture& picture, int top, int height) {
  ega::Picture part;
  part.width = picture.width;
  part.height = std::clamp(height, 0, std::max(0, picture.height - top));
  const std::size_t row = static_cast<std::size_t>(picture.width) * 3;
  const auto from = picture.rgb.begin() + static_cast<long>(row * static_cast<std::size_t>(top));
  part.rgb.assign(from, from + static_cast<long>(row * static_cast<std::size_t>(part.height)));
  return part;
}

// The columns [left, left + width) of a picture.
ega::Picture columns_of(const ega::Picture& picture, int left, int width) {
  ega::Picture part;
  part.width = std::clamp(width, 0, std::max(0, picture.width - left));
  part.height = picture.height;
  for (int y = 0; y < picture.height; ++y) {
    const auto from = picture.rgb.begin() + static_cast<long>((y * picture.width + left) * 3);
    part.rgb.insert(part.rgb.end(), from, from + static_cast<long>(part.width * 3));
  }
  return part;
}

// The pixels of a picture that are not the bar's own colour.
int text_pixels(const ega::Picture& picture) {
  int count = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) count += picture.at(x, y) != ega::kBarColour;
  return count;
}

// The screenshots in a folder: the 4:3 ones, by name.
std::set<std::filesystem::path> screenshots(const std::filesystem::path& folder) {
  std::set<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("ega-screenshot-") && name.find("-640x") == std::string::npos) {
      found.insert(entry.path());
    }
  }
  return found;
}

class SubtitleWindowTest : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    REQUIRE_BUILT(built_demo("dissolve"));
    const std::filesystem::path file = built_tool("subtitles/en.txt");
    REQUIRE_BUILT(file);
    std::string error;
    subtitles_ = subtitles::read_subtitles(read_file(file), error);
    ASSERT_TRUE(subtitles_.has_value()) << error;
  }

  // The bar of a place as the window must show it, kWidth pixels wide.
  ega::Picture expected_bar(subtitles::Place place) {
    std::string error;
    ega::Picture bar =
        ega::render_bar(subtitles_->of(place), kWidth, ega::bar_height(kWidth), fonts_, error);
    EXPECT_TRUE(error.empty()) << error;
    return bar;
  }

  // Starts a lesson, its snapshots (one at each key read) in a folder of the run's own:
  // dissolve's program, or the lesson program on the lesson folder of that name in the demo
  // folder.
  ChildProcess start_lesson(const std::string& lesson = "dissolve") {
    shots_ = folder_ / ("shots-" + std::to_string(++runs_));
    ChildOptions options = child_options();
    options.folder = EGA_DEMO_DIR;
    options.environment.push_back("EGA_SNAPSHOTS=" + shots_.string());
    std::vector<std::string> command = {built_demo(lesson).string()};
    if (lesson != "dissolve") {
      command = {built_demo("lesson").string(), (built_demo("lessons") / lesson).string()};
    }
    return ChildProcess::start(command, options);
  }

  // Follows the lesson folder `dir` as the window does: its places added in this process too,
  // and its own English subtitles beside the series'.
  void follow(const fs::path& dir) {
    std::string error;
    ASSERT_TRUE(
        ega::read_glyph_file(fs::path(EGA_DEMO_DIR) / lesson::kGlyphFileName, glyphs_, error))
        << error;
    const std::optional<std::string> name = ega::add_lesson_folder(dir, glyphs_, error);
    ASSERT_TRUE(name.has_value()) << error;
    ASSERT_TRUE(subtitles::read_lesson_subtitles(read_file(dir / "subtitles/en.txt"), *name,
                                                 *subtitles_, error))
        << error;
  }

  // Waits until the lesson waits at prompt n (from 1), then until the window's bar shows the
  // subtitle of that prompt's place, and checks that it does.
  void expect_bar_at_prompt(unsigned long window, int n,
                            const LessonPrompts& lesson = kDissolvePrompts) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.png", n);
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(shots_ / name); }, kStartLimit))
        << "the lesson did not reach prompt " << n;
    const subtitles::Place place = lesson.at(n);
    ASSERT_NE(place, subtitles::Place::kNone) << "no such place";
    const ega::Picture want = expected_bar(place);
    ASSERT_GT(text_pixels(want), 100) << "the subtitle of prompt " << n << " draws no text";
    std::optional<ega::Picture> shown;
    const bool same = eventually(
        [&] {
          shown = screen_.capture(window);
          return shown && rows_of(*shown, ega::kScreenHeight, want.height) == want;
        },
        kStartLimit);
    ASSERT_TRUE(shown.has_value()) << "xwd could not take the window's picture";
    EXPECT_TRUE(same) << "prompt " << n << ": the bar does not show the subtitle of ["
                      << subtitles::place_name(place) << "]";
  }

  // Presses F12 and waits for the new 4:3 screenshot and its raw twin.
  std::pair<ega::Picture, ega::Picture> take_screenshots(unsigned long window) {
    const std::set<std::filesystem::path> before = screenshots(folder_);
    EXPECT_TRUE(screen_.send_keys(window, {"F12"}));
    std::optional<ega::Picture> corrected;
    std::optional<ega::Picture> raw;
    EXPECT_TRUE(eventually(
        [&] {
          for (const std::filesystem::path& path : screenshots(folder_)) {
            if (before.contains(path)) continue;
            // The raw twin is named for what it holds: 640 x 350 and the bar under it.
            corrected = ega::read_png(path);
            if (!corrected) return false;
            std::string twin = path.string();
            const int height = corrected->height - ega::kAspectHeight + ega::kScreenHeight;
            twin.replace(twin.size() - 4, 4, "-640x" + std::to_string(height) + ".png");
            raw = ega::read_png(twin);
            return corrected.has_value() && raw.has_value();
          }
          return false;
        },
        kStartLimit))
        << "no new pair of screenshots";
    return {corrected.value_or(ega::Picture{}), raw.value_or(ega::Picture{})};
  }

  std::optional<subtitles::Subtitles> subtitles_;
  ega::BarFonts fonts_;
  lesson::GlyphFile glyphs_;
  std::string error_;
  std::filesystem::path shots_;
  int runs_ = 0;
};

TEST_F(SubtitleWindowTest, ShowsTheSubtitleOfTheLessonsPlaceAtEveryPrompt) {
  unsigned long window = 0;
  ChildProcess monitor = start_monitor({"--square", "--integer", "--subtitles", "en"}, window);
  ASSERT_NE(window, 0u);
  ChildProcess lesson = start_lesson();
  for (int n = 1; n <= kDissolvePrompts.prompts(); ++n) {
    SCOPED_TRACE("first run, prompt " + std::to_string(n));
    expect_bar_at_prompt(window, n);
    ASSERT_TRUE(lesson.write_input("\r"));
  }
  ASSERT_EQ(lesson.wait(kStartLimit), 0);

  // The lesson once more, stopped on its second prompt.
  ChildProcess again = start_lesson();
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE("second run, prompt " + std::to_string(n));
    expect_bar_at_prompt(window, n);
    if (n == 1) {
      ASSERT_TRUE(again.write_input("\r"));
    }
  }
  EXPECT_TRUE(monitor.running());
}

// The series' other lessons, the lesson folders lessons/cells and lessons/balance, which every
// window follows: their own subtitles at every prompt.
TEST_F(SubtitleWindowTest, ShowsTheSubtitleOfTheOtherLessonsAtEveryPrompt) {
  for (const char* name : ega::kSeriesLessonFolders)
    follow(fs::path(EGA_DEMO_DIR) / "lessons" / name);
  unsigned long window = 0;
  ChildProcess monitor = start_monitor({"--square", "--integer", "--subtitles", "en"}, window);
  ASSERT_NE(window, 0u);
  for (const LessonPrompts* prompts : {&kCellsPrompts, &kBalancePrompts}) {
    REQUIRE_BUILT(built_demo("lessons") / prompts->program);
    ChildProcess lesson = start_lesson(prompts->program);
    for (int n = 1; n <= prompts->prompts(); ++n) {
      SCOPED_TRACE(std::string(prompts->program) + ", prompt " + std::to_string(n));
      expect_bar_at_prompt(window, n, *prompts);
      ASSERT_TRUE(lesson.write_input("\r"));
    }
    ASSERT_EQ(lesson.wait(kStartLimit), 0) << prompts->program;
  }
  EXPECT_TRUE(monitor.running());
}

// A lesson folder that the window follows (--lesson DIR), played by the lesson program: at each
// prompt the bar shows the folder's own subtitle of the place.
TEST_F(SubtitleWindowTest, ShowsALessonFoldersOwnSubtitleAtEveryPrompt) {
  REQUIRE_BUILT(built_demo("lesson"));
  follow(kNeutralisation);
  unsigned long window = 0;
  ChildProcess monitor = start_monitor(
      {"--square", "--integer", "--subtitles", "en", "--lesson", kNeutralisation.string()}, window);
  ASSERT_NE(window, 0u);
  ChildProcess lesson = start_lesson("neutralisation");
  for (int n = 1; n <= kNeutralisationPrompts.prompts(); ++n) {
    SCOPED_TRACE("neutralisation, prompt " + std::to_string(n));
    expect_bar_at_prompt(window, n, kNeutralisationPrompts);
    ASSERT_TRUE(lesson.write_input("\r"));
  }
  ASSERT_EQ(lesson.wait(kStartLimit), 0);
  EXPECT_TRUE(monitor.running());
}

// The launcher's --lesson DIR opens its window following DIR: the bar shows the folder's title.
TEST_F(SubtitleWindowTest, TheLauncherOpensItsWindowFollowingTheLessonFolderItPlays) {
  REQUIRE_BUILT(built_demo("series"));
  REQUIRE_BUILT(built_demo("lesson"));
  follow(kNeutralisation);
  ChildOptions options = child_options();
  options.folder = EGA_DEMO_DIR;
  options.output = ChildOutput::kTogether;
  ChildProcess series = ChildProcess::start(
      {built_demo("series").string(), "--subtitles", "en", "--lesson", kNeutralisation.string()},
      options);
  const ega::Picture want =
      ega::render_bar(subtitles_->of(kNeutralisationPrompts.at(1)), ega::kAspectWidth,
                      ega::bar_height(ega::kAspectWidth), fonts_, error_);
  ASSERT_TRUE(error_.empty()) << error_;
  ASSERT_GT(text_pixels(want), 100);
  std::int32_t pid = 0;
  ASSERT_TRUE(eventually(
      [&] {
        const ega::Display display = open_display();
        pid = std::atomic_ref<std::int32_t>(display.header().monitor_pid).load();
        return pid != 0 && ega::monitor_attached(display.header());
      },
      kStartLimit))
      << series.output();
  const unsigned long window = window_of_monitor(pid);
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(eventually(
      [&] {
        const std::optional<ega::Picture> shown = screen_.capture(window);
        return shown && rows_of(*shown, ega::kAspectHeight, want.height) == want;
      },
      kStartLimit))
      << "the bar does not show the lesson folder's title; the launcher said: " << series.output();
  series.signal(SIGTERM);
  EXPECT_NE(series.wait(kSeriesLimit), -1);
}

// A folder saved while the window follows it, as in shapes preview: once its lesson starts
// again, the bar follows the folder as it is now, its new title and the new subtitle.
TEST_F(SubtitleWindowTest, FollowsALessonFolderEditedBeforeItsLessonStartsAgain) {
  REQUIRE_BUILT(built_demo("lesson"));
  const fs::path dir = folder_ / "acids";
  fs::copy(kNeutralisation, dir, fs::copy_options::recursive);
  unsigned long window = 0;
  ChildProcess monitor = start_monitor(
      {"--square", "--integer", "--subtitles", "en", "--lesson", dir.string()}, window);
  ASSERT_NE(window, 0u);
  const auto play_to_title = [&] {
    follow(dir);
    shots_ = folder_ / ("shots-" + std::to_string(++runs_));
    ChildOptions options = child_options();
    options.folder = EGA_DEMO_DIR;
    options.environment.push_back("EGA_SNAPSHOTS=" + shots_.string());
    ChildProcess lesson =
        ChildProcess::start({built_demo("lesson").string(), dir.string()}, options);
    expect_bar_at_prompt(window, 1, {"acids", {"title"}});
    lesson.signal(SIGTERM);
    lesson.wait(kStartLimit);
  };
  play_to_title();
  // The title's first character in another colour, and its subtitle in other words.
  std::string lesson_text = read_file(dir / "lesson.txt");
  lesson_text.replace(lesson_text.find("char 30,25 red"), 14, "char 30,25 green");
  std::ofstream(dir / "lesson.txt", std::ios::binary) << lesson_text;
  std::string subtitle_text = read_file(dir / "subtitles/en.txt");
  subtitle_text.replace(subtitle_text.find("Acid-Base Neutralisation"), 24,
                        "Acids and Bases, Edited");
  std::ofstream(dir / "subtitles/en.txt", std::ios::binary) << subtitle_text;
  play_to_title();
  EXPECT_EQ(
      subtitles_->of(subtitles::place_named("acids: title").value_or(subtitles::Place::kNone)),
      std::vector<std::string>{"Acids and Bases, Edited"});
  EXPECT_TRUE(monitor.running());
}

// What the window cannot follow it names on standard error, and opens all the same: the lesson
// still plays, without subtitles where it has none.
TEST_F(SubtitleWindowTest, NamesALessonFolderItCannotFollowAndOpensAllTheSame) {
  const fs::path empty = folder_ / "empty";
  fs::create_directory(empty);
  const fs::path broken = folder_ / "broken";
  fs::create_directory(broken);
  std::ofstream(broken / "lesson.txt") << "title\nbogus\n";
  const fs::path mute = folder_ / "mute";
  fs::copy(kNeutralisation, mute, fs::copy_options::recursive);
  fs::remove_all(mute / "subtitles");
  const fs::path short_of_one = folder_ / "acids";
  fs::copy(kNeutralisation, short_of_one, fs::copy_options::recursive);
  const std::string text = read_file(kNeutralisation / "subtitles/en.txt");
  std::ofstream(short_of_one / "subtitles/en.txt") << text.substr(0, text.find("[stage 9]"));
  const fs::path dissolve = fs::path(EGA_DEMO_DIR) / "lessons/dissolve";
  struct Case {
    fs::path folder;
    std::string message;
  };
  const Case cases[] = {
      {empty, "ega monitor: " + (empty / "lesson.txt").string() + ": cannot be read (is " +
                  empty.string() + " a lesson folder?)\n"},
      {broken, "ega monitor: " + (broken / "lesson.txt").string() + ": line 2: "},
      {mute, "ega monitor: " + (mute / "subtitles/en.txt").string() +
                 " cannot be read (the bar stays empty in the lesson mute)\n"},
      {short_of_one, "ega monitor: " + (short_of_one / "subtitles/en.txt").string() +
                         ": no section [stage 9]; every place of the lesson needs its subtitle "
                         "(the bar stays empty in the lesson acids)\n"},
      {dissolve, "ega monitor: the lesson folder " + dissolve.string() +
                     " has the name of the series' own lesson dissolve: the bar follows that "
                     "lesson, with the series' subtitles\n"},
  };
  std::string output;
  EXPECT_EQ(run_command({built_tool("ega-monitor").string(), "--lesson"},
                        {.output = ChildOutput::kTogether}, kStartLimit, &output),
            2);
  EXPECT_TRUE(output.starts_with("ega monitor: --lesson needs a lesson folder\n")) << output;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.folder.string());
    ChildOptions options = child_options();
    options.output = ChildOutput::kSeparate;
    ChildProcess monitor = ChildProcess::start(
        {built_tool("ega-monitor").string(), "--subtitles", "en", "--lesson", row.folder.string()},
        options);
    EXPECT_TRUE(monitor.wait_for_errors(row.message)) << monitor.output();
    EXPECT_NE(window_of_monitor(monitor.pid()), 0u) << "the window did not open";
    monitor.signal(SIGTERM);
    EXPECT_EQ(monitor.wait(kStartLimit), 0);
  }
}

TEST_F(SubtitleWindowTest, AWindowOpenedHalfwayShowsWhereTheLessonIsOnceF7TurnsTheBarOn) {
  ChildProcess lesson = start_lesson();
  ASSERT_TRUE(lesson.write_input("\r\r\r\r"));
  char name[16];
  std::snprintf(name, sizeof name, "%03d.png", 5);
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(shots_ / name); }, kStartLimit));
  // Without --subtitles: no bar until F7, then English, the picture made smaller to leave room.
  unsigned long window = 0;
  ChildProcess monitor = start_monitor({"--square", "--integer"}, window);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(screen_.send_keys(window, {"F7"}));
  const ega::BarPlacement both =
      ega::place_picture_and_bar(kWidth, ega::kScreenHeight, {.square = true, .integer = true});
  std::string error;
  const ega::Picture want = ega::render_bar(subtitles_->of(kDissolvePrompts.at(5)), both.bar.width,
                                            both.bar.height, fonts_, error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_GT(text_pixels(want), 100);
  EXPECT_TRUE(eventually(
      [&] {
        const std::optional<ega::Picture> shown = screen_.capture(window);
        return shown && shown->width == kWidth &&
               columns_of(rows_of(*shown, both.bar.y, both.bar.height), both.bar.x,
                          both.bar.width) == want;
      },
      kStartLimit))
      << "the bar of prompt 5 did not appear after F7";
}

TEST_F(SubtitleWindowTest, ScreenshotsCarryTheBarOnlyWhileItIsOn) {
  unsigned long window = 0;
  ChildProcess monitor = start_monitor({"--square", "--integer", "--subtitles", "en"}, window);
  ASSERT_NE(window, 0u);
  ChildProcess lesson = start_lesson();
  expect_bar_at_prompt(window, 1);  // the title screen
  const std::optional<ega::Picture> display = snapshot();
  ASSERT_TRUE(display.has_value());
  const ega::Picture bar = expected_bar(kDissolvePrompts.at(1));

  const auto [corrected, raw] = take_screenshots(window);
  EXPECT_TRUE(raw == ega::with_bar(*display, bar)) << raw.width << " x " << raw.height;
  EXPECT_TRUE(corrected == ega::with_bar(ega::aspect_corrected(*display), bar))
      << corrected.width << " x " << corrected.height;

  // F7: the bar goes, and the screenshots have none.
  ASSERT_TRUE(screen_.send_keys(window, {"F7"}));
  EXPECT_TRUE(eventually(
      [&] {
        const std::optional<ega::Picture> shown = screen_.capture(window);
        return shown && rows_of(*shown, ega::kScreenHeight, bar.height) != bar;
      },
      kStartLimit))
      << "the bar stayed after F7";
  const auto [plain_corrected, plain_raw] = take_screenshots(window);
  EXPECT_TRUE(plain_raw == *display);
  EXPECT_TRUE(plain_corrected == ega::aspect_corrected(*display));
  // F7 again: back, as it was.
  ASSERT_TRUE(screen_.send_keys(window, {"F7"}));
  expect_bar_at_prompt(window, 1);
  EXPECT_TRUE(monitor.running());
}

TEST_F(SubtitleWindowTest, TheLauncherOpensItsWindowWithTheBar) {
  REQUIRE_BUILT(built_demo("series"));
  REQUIRE_BUILT(built_demo("menu"));
  ChildOptions options = child_options();
  options.folder = EGA_DEMO_DIR;
  options.output = ChildOutput::kTogether;
  ChildProcess series =
      ChildProcess::start({built_demo("series").string(), "--subtitles", "en"}, options);
  std::int32_t pid = 0;
  ASSERT_TRUE(eventually(
      [&] {
        const ega::Display display = open_display();
        pid = ega::monitor_attached(display.header())
                  ? std::atomic_ref<std::int32_t>(display.header().monitor_pid).load()
                  : 0;
        // Keys go to the window once the menu has been painted and has ended.
        return pid != 0 && display.header().mode == ega::kModeGraphics &&
               std::atomic_ref<std::int32_t>(display.header().program_pid).load() == 0;
      },
      kStartLimit))
      << series.output();
  const unsigned long window = window_of_monitor(pid);
  ASSERT_NE(window, 0u);
  // The 4:3 picture at scale 1 with the bar under it.
  const int height = ega::kAspectHeight + ega::bar_height(ega::kAspectWidth);
  std::optional<ega::Picture> shown;
  EXPECT_TRUE(eventually(
      [&] {
        shown = screen_.capture(window);
        return shown && shown->width == ega::kAspectWidth && shown->height == height;
      },
      kStartLimit))
      << (shown ? std::to_string(shown->width) + " x " + std::to_string(shown->height) : "none");
  // A key that cannot be sent means the window is gone: the launcher's words say why.
  ASSERT_TRUE(screen_.send_keys(window, {"4"}))
      << "the window closed before the menu's choice; the launcher said: " << series.output();
  EXPECT_EQ(series.wait(kSeriesLimit), 0) << series.output();
}

// The launcher refuses subtitles it cannot show before it shows anything.
TEST(SeriesSubtitles, RefusesWhatItCannotShow) {
  REQUIRE_BUILT(built_demo("series"));
  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  const Case cases[] = {
      {{"--subtitles"}, "series: --subtitles needs a language, such as en\n"},
      {{"--subtitles", "xx"},
       "series: no subtitles in 'xx' (subtitles/xx.txt is not beside ega)\n"},
      {{"--subtitles", "../en"},
       "series: no subtitles in '../en' (subtitles/../en.txt is not beside ega)\n"},
      {{"--headless", "--subtitles", "en"},
       "series: --subtitles shows them in the window; --headless has none\n"},
  };
  for (const Case& row : cases) {
    std::vector<std::string> command = {built_demo("series").string()};
    command.insert(command.end(), row.options.begin(), row.options.end());
    std::string output;
    EXPECT_EQ(run_command(command, {.output = ChildOutput::kTogether}, kStartLimit, &output), 2);
    EXPECT_EQ(output, row.message);
  }
}

TEST_F(SubtitleWindowTest, RefusesALanguageItHasNoSubtitlesFor) {
  struct Case {
    const char* language;
    const char* message;
  };
  for (const Case& row : {Case{"xx", "ega monitor: no subtitles in 'xx': "},
                          Case{"../en", "ega monitor: '../en' is no language name (such as en)"}}) {
    std::string output;
    ChildOptions options = child_options();
    options.output = ChildOutput::kTogether;
    EXPECT_EQ(run_command({built_tool("ega-monitor").string(), "--subtitles", row.language},
                          options, kStartLimit, &output),
              1);
    EXPECT_TRUE(output.starts_with(row.message)) << output;
  }
}

}  // namespace
