// The installed copies of the series: the build installed into a staging root, and the Debian
// package unpacked into another (tests/install/stage.cmake makes both before these tests run).
// Each runs headless from a folder of its own, with its own data, and plays every lesson
// exactly as the reference pictures, writing nothing into its data folder; it works through a
// symbolic link, records with its own ega, checks its own data with its own shapes, makes,
// checks, previews and plays lesson folders with nothing but itself (no compiler, no Python),
// headless and in its window, and its messages name the installed commands and Debian packages. The
// package passes lintian, depends on SDL2 and libpng and on nothing of the build, carries exactly
// the files named here with the time stamps of its commit, installs into an empty root and purges
// from it without a trace; its desktop entry and AppStream description are valid and its man pages
// render.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>

#include <ctime>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lesson/lesson_pack.h"
#include "monitor/small_icon.h"
#include "platform/machine/picture.h"
#include "platform/posix/display_file.h"
#include "platform/posix/png.h"
#include "platform/runtime/console.h"
#include "tests/monitor/x_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr auto kCommandLimit = std::chrono::seconds(120);
const fs::path kStages = EGA_INSTALL_STAGES;
const fs::path kStaged = kStages / "staged";
const fs::path kPackage = kStages / "package" / "package.deb";
const fs::path kUnpacked = kStages / "package" / "unpacked";
const fs::path kGivenMark = kStages / "package" / "given";  // the package came from outside
const fs::path kEpochFile = kStages / "package" / "epoch";  // the build's own package's time
const std::string kName = EGA_INSTALL_NAME;
const std::string kAppStreamId = "invalid.chemistry_demonstrations.series";

// The lessons of the series as the installed launcher plays them: the menu's choice, the
// prompts, the reference pictures of the prompts (FOLDER/prompt-NN.png in tests/fixtures) and
// the data files of a program of its own, which lie in the data folder; a lesson without them
// is the lesson folder lessons/NAME of the data folder, played by the lesson program.
struct Lesson {
  const char* name;
  char choice;
  int prompts;
  const char* references;
  const char* sprites = nullptr;
  const char* scenes = nullptr;
};
constexpr Lesson kLessons[] = {
    {"dissolve", '1', 12, "lesson", "shapes.out", "shapes.tex"},
    {"cells", '2', 12, "cells"},
    {"balance", '3', 9, "balance"},
};
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The package came from scripts/package (with the browser edition's page), not from this build.
bool package_given() {
  return fs::exists(kGivenMark);
}

// Where an installed copy keeps its parts, below its root.
fs::path launcher_in(const fs::path& root) {
  return root / "usr/bin" / kName;
}
fs::path data_in(const fs::path& root) {
  return root / "usr/share" / kName;
}
fs::path programs_in(const fs::path& root) {
  return root / "usr/libexec" / kName;
}

// Every file and folder below `folder` with its size and modification time, to see that a run
// changed nothing there.
std::map<std::string, std::string> listing(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat status {};
    if (lstat(entry.path().c_str(), &status) != 0) continue;
    std::ostringstream description;
    description << status.st_mode << " " << status.st_size << " " << status.st_mtim.tv_sec << "."
                << status.st_mtim.tv_nsec;
    entries[fs::relative(entry.path(), folder).string()] = description.str();
  }
  return entries;
}

// The picture at `shown` is the reference picture `reference`, pixel for pixel.
testing::AssertionResult same_picture(const fs::path& shown, const fs::path& reference) {
  const auto picture = ega::read_png(shown.string());
  const auto expected = ega::read_png(reference.string());
  if (!picture) return testing::AssertionFailure() << shown << " cannot be read as a PNG";
  if (!expected) return testing::AssertionFailure() << reference << " cannot be read as a PNG";
  if (*picture != *expected) {
    return testing::AssertionFailure() << shown << " differs from " << reference;
  }
  return testing::AssertionSuccess();
}

// Plays `launcher` headless with `keys` as its input, started in `start`, on a display file in
// `scratch`, at no pause, its snapshots written into `shots`; `more` adds to its environment.
ChildResult play_headless(const fs::path& launcher, const fs::path& scratch, const fs::path& start,
                          const fs::path& shots, std::string_view keys,
                          const std::vector<std::string>& more = {}) {
  std::vector<std::string> environment = {"EGA_DISPLAY=" + (scratch / "display").string(),
                                          "EGA_SPEED=0", "EGA_SNAPSHOTS=" + shots.string()};
  environment.insert(environment.end(), more.begin(), more.end());
  return run_to_end({launcher.string(), "--headless"},
                    {.environment = environment,
                     .unset_prefix = "EGA_",
                     .folder = start,
                     .output = ChildOutput::kTogether},
                    keys);
}

class InstalledCopy : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    root_ = GetParam() == std::string("staged") ? kStaged : kUnpacked;
    if (!fs::exists(launcher_in(root_))) {
      GTEST_SKIP() << "no installed copy at " << root_ << " (this build makes no package)";
    }
    folder_ = make_temp_dir("installed");
  }
  void TearDown() override {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  fs::path root_;
  fs::path folder_;
};

// The keys that play every lesson once, from the menu, and end the series.
std::string every_lesson_keys() {
  std::string keys;
  for (const Lesson& lesson : kLessons) {
    keys.push_back(lesson.choice);
    keys.append(static_cast<std::size_t>(lesson.prompts), '\r');
  }
  keys.push_back('4');
  return keys;
}

TEST_P(InstalledCopy, PlaysEveryLessonFromAnotherFolderWritingNothingIntoItsData) {
  const auto data_before = listing(data_in(root_));
  const auto programs_before = listing(programs_in(root_));
  const fs::path shots = folder_ / "shots";
  const fs::path elsewhere = folder_ / "elsewhere";
  fs::create_directory(elsewhere);

  const ChildResult result =
      play_headless(launcher_in(root_), folder_, elsewhere, shots, every_lesson_keys());

  ASSERT_EQ(result.exit_code, 0) << result.out;
  // The menu at the start and after each lesson.
  for (std::size_t shown = 1; shown <= std::size(kLessons) + 1; ++shown) {
    EXPECT_TRUE(same_picture(shots / ("menu-" + std::to_string(shown) + ".png"),
                             fs::path(EGA_FIXTURES) / "menu.png"));
  }
  for (const Lesson& lesson : kLessons) {
    for (int prompt = 1; prompt <= lesson.prompts; ++prompt) {
      char shown[32];
      char reference[32];
      std::snprintf(shown, sizeof shown, "%s-1/%03d.png", lesson.name, prompt);
      std::snprintf(reference, sizeof reference, "%s/prompt-%02d.png", lesson.references, prompt);
      EXPECT_TRUE(same_picture(shots / shown, fs::path(EGA_FIXTURES) / reference));
    }
    EXPECT_FALSE(fs::exists(shots / (std::string(lesson.name) + "-1") /
                            (std::to_string(lesson.prompts + 1) + ".png")));
  }
  EXPECT_EQ(listing(data_in(root_)), data_before);
  EXPECT_EQ(listing(programs_in(root_)), programs_before);
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "the launcher wrote into the folder it was started in";
}

// Started through a symbolic link elsewhere (a link in ~/bin, say), it finds its own parts.
TEST_P(InstalledCopy, RunsThroughASymbolicLink) {
  const fs::path link = folder_ / "series-link";
  fs::create_symlink(launcher_in(root_), link);
  const fs::path shots = folder_ / "shots";
  const ChildResult result =
      play_headless(link, folder_, folder_, shots, "4", {"PATH=/usr/bin:/bin"});
  ASSERT_EQ(result.exit_code, 0) << result.out;
  EXPECT_TRUE(same_picture(shots / "menu-1.png", fs::path(EGA_FIXTURES) / "menu.png"));
}

// The installed shapes checks each lesson's installed data or lesson folder from any folder: the
// driver file that its scratch display needs is found in the data folder.
TEST_P(InstalledCopy, ShapesChecksEveryLessonsInstalledDataFromAnyFolder) {
  for (const Lesson& lesson : kLessons) {
    std::vector<std::string> command = {(root_ / "usr/bin/shapes").string(), "check"};
    if (lesson.sprites != nullptr) {
      command.push_back((data_in(root_) / lesson.sprites).string());
      command.push_back((data_in(root_) / lesson.scenes).string());
    } else {
      command.push_back((data_in(root_) / "lessons" / lesson.name).string());
    }
    const ChildResult result =
        run_to_end(command, {.environment = {"EGA_DISPLAY=" + (folder_ / "display").string()},
                             .unset_prefix = "EGA_",
                             .folder = folder_,
                             .input = ChildInput::kNull,
                             .output = ChildOutput::kTogether});
    EXPECT_EQ(result.exit_code, 0) << lesson.name << ": " << result.out;
  }
}

// A folder of its own on PATH with only the shell's tools that the launcher uses, linked from
// the machine's: no compiler and no Python is there, so that the installed copy is seen to need
// neither to make, check and play a lesson folder.
constexpr const char* kShellTools[] = {
    "bash", "env",  "dirname", "readlink", "sed",   "tr",   "cut",  "sleep", "find",    "sort",
    "wc",   "head", "mktemp",  "rm",       "mkdir", "date", "grep", "cat",   "setpriv", "stat"};

fs::path shell_tools_in(const fs::path& folder) {
  const fs::path tools = folder / "shell-tools";
  fs::create_directory(tools);
  for (const char* name : kShellTools) {
    for (const char* place : {"/usr/bin/", "/bin/"}) {
      const fs::path tool = fs::path(place) / name;
      if (fs::exists(tool) && !fs::exists(tools / name)) fs::create_symlink(tool, tools / name);
    }
  }
  return tools;
}

// The lesson folders that the installed launcher plays with --lesson: the one that the installed
// `shapes new` writes and the installed neutralisation lesson, with their prompts and the
// reference pictures of each (FOLDER/prompt-NN.png in tests/fixtures).
struct FolderLesson {
  const char* name;
  bool made_by_shapes_new;  // else lessons/NAME of the data folder
  int prompts;
  const char* references;
};
constexpr FolderLesson kFolderLessons[] = {
    {"new-lesson", true, 3, "new-lesson"},
    {"neutralisation", false, 12, "neutralisation"},
};

// A teacher with nothing but the installed copy, from a folder of their own: `shapes new` makes
// a lesson there, `shapes check`, `sheet` and `pack` take it, and the launcher's --lesson plays
// it headless to its end, every prompt as its reference picture, then the menu; the package's
// own neutralisation lesson plays the same way. Nothing is written into the installed folders.
TEST_P(InstalledCopy, MakesChecksAndPlaysLessonFoldersWithNoCompilerAndNoPython) {
  const auto data_before = listing(data_in(root_));
  const fs::path work = folder_ / "work";
  fs::create_directory(work);
  const std::string path =
      "PATH=" + (root_ / "usr/bin").string() + ":" + shell_tools_in(folder_).string();
  const auto run = [&](const std::vector<std::string>& argv, const std::string& keys,
                       const std::vector<std::string>& more) {
    std::vector<std::string> environment = {"EGA_DISPLAY=" + (folder_ / "display").string(), path};
    environment.insert(environment.end(), more.begin(), more.end());
    return run_to_end(argv,
                      {.environment = environment,
                       .unset_prefix = "EGA_",
                       .folder = work,
                       .output = ChildOutput::kTogether},
                      keys);
  };
  for (const char* tool : {"cc", "c++", "gcc", "python3"}) {
    const ChildResult found = run({"bash", "-c", std::string("command -v ") + tool}, "", {});
    ASSERT_NE(found.exit_code, 0) << tool << " is on the test's PATH: " << found.out;
  }

  const std::string shapes = (root_ / "usr/bin/shapes").string();
  const ChildResult made = run({shapes, "new", "new-lesson"}, "", {});
  ASSERT_EQ(made.exit_code, 0) << made.out;
  EXPECT_NE(made.out.find("play it with `" + kName + " --lesson new-lesson`"), std::string::npos)
      << made.out;
  const ChildResult checked = run({shapes, "check", "new-lesson"}, "", {});
  EXPECT_EQ(checked.exit_code, 0) << checked.out;
  EXPECT_NE(checked.out.find("keeps every rule"), std::string::npos) << checked.out;
  const ChildResult sheet = run({shapes, "sheet", "new-lesson", "sheet.png"}, "", {});
  EXPECT_EQ(sheet.exit_code, 0) << sheet.out;
  EXPECT_TRUE(ega::read_png((work / "sheet.png").string()).has_value()) << sheet.out;
  const ChildResult packed = run({shapes, "pack", "new-lesson", "new-lesson.lesson"}, "", {});
  EXPECT_EQ(packed.exit_code, 0) << packed.out;
  EXPECT_GT(fs::file_size(work / "new-lesson.lesson"), 0u) << packed.out;

  for (const FolderLesson& lesson : kFolderLessons) {
    const fs::path dir =
        lesson.made_by_shapes_new ? work / lesson.name : data_in(root_) / "lessons" / lesson.name;
    const ChildResult checks = run({shapes, "check", dir.string()}, "", {});
    EXPECT_EQ(checks.exit_code, 0) << lesson.name << ": " << checks.out;
    const fs::path shots = folder_ / (std::string("shots-") + lesson.name);
    const std::string keys = std::string(static_cast<std::size_t>(lesson.prompts), '\r') + "4";
    const ChildResult played =
        run({launcher_in(root_).string(), "--headless", "--lesson", dir.string()}, keys,
            {"EGA_SPEED=0", "EGA_SNAPSHOTS=" + shots.string()});
    ASSERT_EQ(played.exit_code, 0) << lesson.name << ": " << played.out;
    EXPECT_EQ(played.out.find("breaks rules"), std::string::npos) << played.out;
    const fs::path pictures = shots / ("lesson-" + dir.filename().string());
    for (int prompt = 1; prompt <= lesson.prompts; ++prompt) {
      char shown[16];
      char reference[64];
      std::snprintf(shown, sizeof shown, "%03d.png", prompt);
      std::snprintf(reference, sizeof reference, "%s/prompt-%02d.png", lesson.references, prompt);
      EXPECT_TRUE(same_picture(pictures / shown, fs::path(EGA_FIXTURES) / reference))
          << lesson.name << "\n"
          << played.out;
    }
    char after[16];
    std::snprintf(after, sizeof after, "%03d.png", lesson.prompts + 1);
    EXPECT_FALSE(fs::exists(pictures / after)) << lesson.name;
    // Back at the menu once the lesson has ended.
    EXPECT_TRUE(same_picture(shots / "menu-1.png", fs::path(EGA_FIXTURES) / "menu.png"))
        << lesson.name;
  }
  EXPECT_EQ(listing(data_in(root_)), data_before);
}

// The output of `child` holds `text` `times` times before the limit; false when it does not.
bool wait_for_output(ChildProcess& child, const std::string& text, int times) {
  const auto count = [&] {
    int seen = 0;
    const std::string out = child.output();
    for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) {
      ++seen;
    }
    return seen;
  };
  return eventually([&] { return count() >= times; }, std::chrono::seconds(60)) || count() >= times;
}

// The installed `shapes preview` finds the installed lesson program, ega and glyph file: it plays
// the new lesson (without a window, up to its first prompt, where no key can come), and a saved
// change of its title is played again and seen on the display.
TEST_P(InstalledCopy, PreviewPlaysALessonFolderAgainWhenItIsSaved) {
  const fs::path work = folder_ / "work";
  fs::create_directory(work);
  const std::string display = "EGA_DISPLAY=" + (folder_ / "display").string();
  const std::string path =
      "PATH=" + (root_ / "usr/bin").string() + ":" + shell_tools_in(folder_).string();
  const std::string shapes = (root_ / "usr/bin/shapes").string();
  ASSERT_EQ(run_to_end({shapes, "new", "new-lesson"}, {.environment = {display, path},
                                                       .unset_prefix = "EGA_",
                                                       .folder = work,
                                                       .output = ChildOutput::kTogether})
                .exit_code,
            0);
  const auto title_shown = [&](const fs::path& picture) {
    const ChildResult shot =
        run_to_end({(root_ / "usr/bin/ega").string(), "snapshot", picture.string()},
                   {.environment = {display, path},
                    .unset_prefix = "EGA_",
                    .folder = work,
                    .input = ChildInput::kNull,
                    .output = ChildOutput::kTogether});
    EXPECT_EQ(shot.exit_code, 0) << shot.out;
    return same_picture(picture, fs::path(EGA_FIXTURES) / "new-lesson/prompt-01.png");
  };

  ChildProcess preview = ChildProcess::start({shapes, "preview", "new-lesson", "--no-window"},
                                             {.environment = {display, path, "EGA_SPEED=0"},
                                              .unset_prefix = "EGA_",
                                              .folder = work,
                                              .input = ChildInput::kNull,
                                              .output = ChildOutput::kTogether});
  const std::string ended = "the lesson ended (exit code 66)";  // no key can come
  ASSERT_TRUE(wait_for_output(preview, ended, 1)) << preview.output();
  EXPECT_TRUE(title_shown(folder_ / "before.png"));

  const fs::path lesson_text = work / "new-lesson/lesson.txt";
  std::string text = read_file(lesson_text);
  const std::string from = "char 80,25 green 子";
  ASSERT_NE(text.find(from), std::string::npos) << text;
  text.replace(text.find(from), from.size(), "char 80,25 lightblue 子");
  write_file(lesson_text, text);
  ASSERT_TRUE(wait_for_output(preview, "changed; checking it and playing it again", 1))
      << preview.output();
  ASSERT_TRUE(wait_for_output(preview, ended, 2)) << preview.output();
  EXPECT_FALSE(title_shown(folder_ / "after.png")) << "the change is not seen";
  EXPECT_EQ(preview.output().find("no longer"), std::string::npos) << preview.output();
  preview.signal(SIGINT);
  EXPECT_EQ(preview.wait(std::chrono::seconds(30)), 0) << preview.output();
}

// A message of an installed command names what to do: the installed commands and the Debian
// packages, never the build's scripts or CMake.
struct AdviceCase {
  const char* name;
  std::vector<std::string> (*command)(const fs::path& root, const fs::path& folder);
  std::vector<std::string> environment;
  int exit_code;
  const char* says;
};

// A copy of the installed root without its menu program: the launcher finds a part missing.
fs::path root_without_menu(const fs::path& root, const fs::path& folder) {
  const fs::path copy = folder / "copy";
  fs::copy(root, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  fs::remove(programs_in(copy) / "menu");
  return copy;
}

const AdviceCase kAdvice[] = {
    {"WindowWithoutDisplayServer",
     [](const fs::path& root, const fs::path&) {
       return std::vector<std::string>{(root / "usr/bin/ega").string(), "monitor"};
     },
     {"DISPLAY=", "WAYLAND_DISPLAY="},
     1,
     "or play the series without a window: chemistry-demonstrations --headless"},
    {"RecordingWithoutFfmpeg",
     [](const fs::path& root, const fs::path& folder) {
       return std::vector<std::string>{(root / "usr/bin/ega").string(), "record",
                                       (folder / "out.mp4").string()};
     },
     {"PATH=/nonexistent"},
     1,
     "install the Debian package ffmpeg"},
    {"LauncherWithAPartMissing",
     [](const fs::path& root, const fs::path& folder) {
       return std::vector<std::string>{launcher_in(root_without_menu(root, folder)).string(),
                                       "--headless"};
     },
     {},
     1,
     "install the Debian package chemistry-demonstrations again"},
};

TEST_P(InstalledCopy, MessagesNameTheInstalledCommandsAndPackagesNotTheBuild) {
  for (const AdviceCase& row : kAdvice) {
    const fs::path folder = folder_ / row.name;
    fs::create_directory(folder);
    std::vector<std::string> environment = row.environment;
    environment.push_back("EGA_DISPLAY=" + (folder / "display").string());
    const ChildResult result = run_to_end(row.command(root_, folder),
                                          {.environment = environment,
                                           .unset_prefix = "EGA_",
                                           .folder = folder,
                                           .output = ChildOutput::kTogether},
                                          "4");
    EXPECT_EQ(result.exit_code, row.exit_code) << row.name << ": " << result.out;
    EXPECT_NE(result.out.find(row.says), std::string::npos) << row.name << ": " << result.out;
    for (const char* advice : {"scripts/", "cmake", "xvfb-run", "not built"}) {
      EXPECT_EQ(result.out.find(advice), std::string::npos)
          << row.name << " gives a developer's advice: " << result.out;
    }
  }
}

// The X property `name` of the window, as xprop prints it.
std::string window_property(const VirtualScreen& screen, unsigned long window,
                            const std::string& name) {
  std::string value;
  run_command({"xprop", "-id", std::to_string(window), name},
              {.environment = {screen.display_setting()}}, kCommandLimit, &value);
  return value;
}

// The way the desktop entry starts it: the window opens (the installed ega finds the installed
// monitor), here with the subtitles of the data folder, under the desktop entry's window class
// and with its own icon; Ctrl+F5 records with the installed ega; 4 typed into it ends the series.
TEST_P(InstalledCopy, OpensItsOwnWindowRecordsWithItsOwnEgaAndEndsOnFour) {
  const std::string missing = missing_x_tool();
  if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (scripts/setup installs it)";
  VirtualScreen screen;
  std::string error;
  ASSERT_TRUE(screen.start(error)) << error;
  const fs::path display_path = folder_ / "display";
  ChildProcess series = ChildProcess::start(
      {launcher_in(root_).string(), "--subtitles", "en"},
      {.environment = {"EGA_DISPLAY=" + display_path.string(), screen.display_setting(),
                       "EGA_SPEED=0", "XDG_PICTURES_DIR="},
       .unset_prefix = "EGA_",
       .folder = folder_,
       .input = ChildInput::kNull,
       .output = ChildOutput::kTogether});

  // The menu painted and ended, with a monitor attached.
  std::int32_t monitor = 0;
  const bool shown = eventually(
      [&] {
        std::string not_yet;
        const ega::Display look =
            ega::Display::open(display_path.string(), ega::DisplayRole::kTool, not_yet);
        if (!look) return false;
        monitor = ega::monitor_attached(look.header())
                      ? std::atomic_ref<std::int32_t>(look.header().monitor_pid).load()
                      : 0;
        return monitor != 0 && look.header().mode == ega::kModeGraphics &&
               std::atomic_ref<std::int32_t>(look.header().program_pid).load() == 0;
      },
      std::chrono::seconds(30));
  ASSERT_TRUE(shown) << series.output();
  const fs::path monitor_program = fs::read_symlink("/proc/" + std::to_string(monitor) + "/exe");
  EXPECT_EQ(monitor_program, programs_in(root_) / "ega-monitor");
  const std::optional<unsigned long> window = screen.find_window(monitor, std::chrono::seconds(30));
  ASSERT_TRUE(window) << series.output();

  if (installed("xprop")) {
    EXPECT_NE(window_property(screen, *window, "WM_CLASS").find("\"" + kName + "\""),
              std::string::npos);
    EXPECT_NE(window_property(screen, *window, "_NET_WM_ICON").find("Icon (64 x 64)"),
              std::string::npos);
  }

  std::string opened;
  const ega::Display recorded =
      ega::Display::open(display_path.string(), ega::DisplayRole::kTool, opened);
  ASSERT_TRUE(recorded) << opened;
  const auto recorder = [&] {
    return std::atomic_ref<std::int32_t>(recorded.header().recorder_pid).load();
  };
  ASSERT_TRUE(screen.send_keys(*window, {"ctrl+F5"}));
  ASSERT_TRUE(eventually([&] { return recorder() != 0; }, std::chrono::seconds(30)))
      << screen.title(*window);
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(recorder()) + "/exe"),
            root_ / "usr/bin/ega");
  ASSERT_TRUE(screen.send_keys(*window, {"ctrl+F5"}));
  ASSERT_TRUE(eventually([&] { return recorder() == 0; }, std::chrono::seconds(30)));
  EXPECT_TRUE(eventually(
      [&] { return screen.title(*window).find("recording written to") != std::string::npos; },
      std::chrono::seconds(30)))
      << screen.title(*window);

  ASSERT_TRUE(screen.send_keys(*window, {"4"}));
  EXPECT_EQ(series.wait(std::chrono::seconds(60)), 0) << series.output();
  EXPECT_EQ(series.output().find("subtitle"), std::string::npos) << series.output();
}

// In the window, --lesson plays the installed neutralisation lesson with keys from the window's
// display to its last prompt, exactly as its reference picture, then shows the menu; 4 ends.
TEST_P(InstalledCopy, PlaysALessonFolderInItsWindowThenShowsTheMenu) {
  const std::string missing = missing_x_tool();
  if (!missing.empty()) GTEST_SKIP() << missing << " is not installed (scripts/setup installs it)";
  VirtualScreen screen;
  std::string error;
  ASSERT_TRUE(screen.start(error)) << error;
  const std::string display = "EGA_DISPLAY=" + (folder_ / "display").string();
  const auto ega = [&](const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {(root_ / "usr/bin/ega").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_to_end(argv, {.environment = {display},
                             .unset_prefix = "EGA_",
                             .folder = folder_,
                             .input = ChildInput::kNull,
                             .output = ChildOutput::kTogether});
  };
  const auto waits_at = [&](const std::string& line) {
    return eventually([&] { return ega({"status"}).out.find(line) != std::string::npos; },
                      std::chrono::seconds(30));
  };
  constexpr int kPrompts = 12;
  ChildProcess series = ChildProcess::start(
      {launcher_in(root_).string(), "--lesson",
       (data_in(root_) / "lessons/neutralisation").string()},
      {.environment = {display, screen.display_setting(), "EGA_SPEED=0", "XDG_PICTURES_DIR="},
       .unset_prefix = "EGA_",
       .folder = folder_,
       .input = ChildInput::kNull,
       .output = ChildOutput::kTogether});
  ASSERT_TRUE(waits_at("prompt:       0 (the title)")) << series.output();
  ASSERT_EQ(ega({"type", std::string(kPrompts - 1, '\r')}).exit_code, 0);
  ASSERT_TRUE(waits_at("prompt:       " + std::to_string(kPrompts - 1) + "\n")) << series.output();
  ASSERT_EQ(ega({"snapshot", (folder_ / "last.png").string()}).exit_code, 0);
  EXPECT_TRUE(
      same_picture(folder_ / "last.png", fs::path(EGA_FIXTURES) / "neutralisation/prompt-12.png"));
  ASSERT_EQ(ega({"type", "\r"}).exit_code, 0);
  ASSERT_TRUE(waits_at("program:      none")) << series.output();
  EXPECT_TRUE(eventually(
      [&] {
        return ega({"snapshot", (folder_ / "menu.png").string()}).exit_code == 0 &&
               same_picture(folder_ / "menu.png", fs::path(EGA_FIXTURES) / "menu.png");
      },
      std::chrono::seconds(30)));
  ASSERT_EQ(ega({"type", "4"}).exit_code, 0);
  EXPECT_EQ(series.wait(std::chrono::seconds(60)), 0) << series.output();
}

// An icon file as 8-bit RGBA; empty when it cannot be read as a PNG.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint8_t alpha(int x, int y) const {
    return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
  }
  std::uint32_t argb(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return static_cast<std::uint32_t>(rgba[at + 3]) << 24 |
           static_cast<std::uint32_t>(rgba[at]) << 16 |
           static_cast<std::uint32_t>(rgba[at + 1]) << 8 | rgba[at + 2];
  }
};

RgbaPicture read_rgba(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  image.format = PNG_FORMAT_RGBA;
  RgbaPicture picture{static_cast<int>(image.width), static_cast<int>(image.height),
                      std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) == 0) return {};
  return picture;
}

TEST_P(InstalledCopy, DesktopEntryIsValidAndStartsTheInstalledLauncherWithItsIcon) {
  const fs::path entry = root_ / "usr/share/applications" / (kName + ".desktop");
  std::string output;
  EXPECT_EQ(run_command({"desktop-file-validate", entry.string()}, {}, kCommandLimit, &output), 0)
      << output;
  // The one hint that stays: the entry is meant to be found under Education and under Science.
  const std::string two_menus =
      entry.string() +
      ": hint: value \"Education;Science;Chemistry;\" for key \"Categories\" in group \"Desktop "
      "Entry\" contains more than one main category; application might appear more than once in "
      "the application menu\n";
  EXPECT_EQ(output, two_menus);
  const std::string text = read_file(entry);
  const std::vector<std::string> lines = {"Exec=" + kName,
                                          "Icon=" + kName,
                                          "Terminal=false",
                                          "StartupWMClass=" + kName,
                                          "Categories=Education;Science;Chemistry;",
                                          "Comment[zh_CN]=",
                                          "Keywords[zh_CN]=",
                                          "GenericName[zh_CN]="};
  for (const std::string& line : lines) {
    EXPECT_NE(text.find("\n" + line), std::string::npos) << line << " missing:\n" << text;
  }
  for (const int size : kIconSizes) {
    const std::string label = std::to_string(size) + "x" + std::to_string(size);
    const fs::path icon = root_ / "usr/share/icons/hicolor" / label / "apps" / (kName + ".png");
    const RgbaPicture picture = read_rgba(icon);
    ASSERT_EQ(picture.width, size) << icon;
    ASSERT_EQ(picture.height, size) << icon;
    EXPECT_EQ(picture.alpha(size / 2, 0), 0) << icon << ": the background is not transparent";
    EXPECT_EQ(picture.alpha(size / 2, size / 2), 255) << icon << ": the beaker's water";
  }
  // The smallest is drawn for its size: the small icon, pixel for pixel.
  const RgbaPicture small =
      read_rgba(root_ / "usr/share/icons/hicolor/16x16/apps" / (kName + ".png"));
  ASSERT_EQ(small.width, ega::kSmallIconSize);
  for (int y = 0; y < ega::kSmallIconSize; ++y) {
    for (int x = 0; x < ega::kSmallIconSize; ++x) {
      ASSERT_EQ(small.argb(x, y), ega::small_icon_pixel(x, y)) << x << ", " << y;
    }
  }
  const std::string svg =
      read_file(root_ / "usr/share/icons/hicolor/scalable/apps" / (kName + ".svg"));
  EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 100);
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  EXPECT_NE(svg.find("<path fill=\"#"), std::string::npos);
}

// The AppStream description that software centres list passes appstreamcli, names the desktop
// entry it launches, and has this version as its newest release.
TEST_P(InstalledCopy, AppStreamDescriptionIsValid) {
  const fs::path file = root_ / "usr/share/metainfo" / (kAppStreamId + ".metainfo.xml");
  ASSERT_TRUE(fs::exists(file)) << file;
  if (!installed("appstreamcli")) GTEST_SKIP() << "appstreamcli is missing (scripts/setup)";
  const ChildResult result =
      run_to_end({"appstreamcli", "validate", "--no-net", file.string()},
                 {.input = ChildInput::kNull, .output = ChildOutput::kTogether});
  EXPECT_EQ(result.exit_code, 0) << result.out;
  const std::string text = read_file(file);
  EXPECT_NE(text.find("<launchable type=\"desktop-id\">" + kName + ".desktop</launchable>"),
            std::string::npos);
  const std::size_t release = text.find("<release ");
  ASSERT_NE(release, std::string::npos) << text;
  EXPECT_EQ(text.find("<release version=\"" EGA_VERSION "\""), release) << text;
  for (const char* part :
       {"<category>Chemistry</category>", "<content_rating", "xml:lang=\"zh_CN\""}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

// With the page, the desktop entry's action opens it in a web browser, and the README says where
// it is.
TEST_P(InstalledCopy, ThePageIsFoundFromTheDesktopEntryTheManPageAndTheReadme) {
  const fs::path readme = root_ / "usr/share/doc" / kName / "README";
  ASSERT_TRUE(fs::exists(readme));
  const fs::path page = data_in(root_) / "web/series.html";
  const std::string installed_page = "/usr/share/" + kName + "/web/series.html";
  const std::string entry = read_file(root_ / "usr/share/applications" / (kName + ".desktop"));
  if (!fs::exists(page)) {
    EXPECT_EQ(entry.find("Actions="), std::string::npos) << "an action without its page";
    GTEST_SKIP() << "this copy carries no page (scripts/package makes one that does)";
  }
  EXPECT_NE(entry.find("\nActions=web-browser;\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\n[Desktop Action web-browser]\nName=Open in a web browser\n"),
            std::string::npos)
      << entry;
  EXPECT_NE(entry.find("\nExec=xdg-open " + installed_page + "\n"), std::string::npos) << entry;
  EXPECT_NE(read_file(readme).find(installed_page), std::string::npos);
  const ChildResult help =
      run_to_end({launcher_in(root_).string(), "--help"},
                 {.input = ChildInput::kNull, .output = ChildOutput::kSeparate});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("open " + page.string()), std::string::npos) << help.out;
}

// Where a teacher looks first, the lesson folders are named: the README of the documentation
// folder, the AppStream description and the launcher's --help give the installed lessons/ and
// the shapes commands that make and check one.
TEST_P(InstalledCopy, ReadmeAppStreamAndHelpNameTheLessonFolders) {
  // Under the prefix the build was configured with (the package's is /usr).
  const std::string lessons = "/share/" + kName + "/lessons/";
  const std::string readme = read_file(root_ / "usr/share/doc" / kName / "README");
  for (const std::string& part : {lessons, kName + " --lesson /", std::string("shapes new DIR"),
                                  std::string("shapes check DIR"),
                                  std::string("shapes preview DIR"), std::string("authoring.md")}) {
    EXPECT_NE(readme.find(part), std::string::npos) << part << " missing:\n" << readme;
  }
  const std::string metainfo =
      read_file(root_ / "usr/share/metainfo" / (kAppStreamId + ".metainfo.xml"));
  EXPECT_NE(metainfo.find("a folder of plain text"), std::string::npos) << metainfo;
  const ChildResult help =
      run_to_end({launcher_in(root_).string(), "--help"},
                 {.input = ChildInput::kNull, .output = ChildOutput::kSeparate});
  EXPECT_EQ(help.exit_code, 0);
  for (const std::string& part :
       {std::string("--lesson DIR"), (data_in(root_) / "lessons").string(),
        std::string("shapes new DIR")}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part << " missing:\n" << help.out;
  }
}

TEST_P(InstalledCopy, ManPagesRenderWithTheSettingsAndExitCodes) {
  struct Page {
    std::string command;
    std::vector<std::string> mentions;
  };
  const std::vector<Page> pages = {
      {kName,
       {"SYNOPSIS", "--headless", "EXIT STATUS", "ENVIRONMENT", "EGA_DISPLAY", "EGA_SPEED",
        "EGA_MEMORY", "EGA_SNAPSHOTS", "EGA_FRAMES", "FILES", "web/series.html", "--lesson DIR",
        "lessons/NAME", "GB2312.FNT"}},
      {"ega",
       {"SYNOPSIS", "COMMANDS", "ega snapshot", "ega monitor", "EXIT STATUS", "EGA_DISPLAY"}},
      {"shapes",
       {"SYNOPSIS", "COMMANDS", "shapes build", "shapes check", "shapes sheet", "shapes new DIR",
        "shapes check DIR", "shapes preview DIR", "shapes pack DIR OUT", "GB2312.FNT", "lessons/",
        "EXIT STATUS"}},
  };
  for (const Page& page : pages) {
    const fs::path file = root_ / "usr/share/man/man1" / (page.command + ".1.gz");
    ASSERT_TRUE(fs::exists(file)) << file;
    const ChildResult result =
        run_to_end({"man", "--warnings", "-P", "cat", "-l", file.string()},
                   {.environment = {"MANWIDTH=80", "LC_ALL=C.UTF-8", "MAN_DISABLE_SECCOMP=1"},
                    .input = ChildInput::kNull,
                    .output = ChildOutput::kSeparate});
    EXPECT_EQ(result.exit_code, 0) << file << "\n" << result.err;
    EXPECT_EQ(result.err, "") << file;
    std::string title = page.command;
    std::transform(title.begin(), title.end(), title.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    EXPECT_TRUE(result.out.starts_with(title + "(1)")) << result.out;
    for (const std::string& mention : page.mentions) {
      EXPECT_NE(result.out.find(mention), std::string::npos)
          << file << " does not mention " << mention << ":\n"
          << result.out;
    }
  }
}

// The launcher's page gives the exit codes that the platform ends with, by their numbers.
TEST_P(InstalledCopy, LauncherPageGivesThePlatformsExitCodes) {
  const fs::path file = root_ / "usr/share/man/man1" / (kName + ".1.gz");
  const ChildResult result =
      run_to_end({"man", "-P", "cat", "-l", file.string()},
                 {.environment = {"MANWIDTH=200", "LC_ALL=C.UTF-8", "MAN_DISABLE_SECCOMP=1"},
                  .input = ChildInput::kNull,
                  .output = ChildOutput::kSeparate});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::size_t from = result.out.find("EXIT STATUS");
  const std::size_t to = result.out.find("ENVIRONMENT");
  ASSERT_NE(from, std::string::npos) << result.out;
  ASSERT_NE(to, std::string::npos) << result.out;
  const std::string section = result.out.substr(from, to - from);
  for (const int code : {kExitBreak, kExitNoInput, kExitNoDisplay, kExitStopped, kExitBadSetting}) {
    std::string number = " ";
    number += std::to_string(code);
    number += ' ';
    EXPECT_NE(section.find(number), std::string::npos) << code << " is missing from:\n" << section;
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, InstalledCopy, testing::Values("staged", "unpacked"),
                         [](const testing::TestParamInfo<const char*>& copy) {
                           return std::string(copy.param);
                         });

class Package : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kPackage)) GTEST_SKIP() << "this build makes no package";
  }

  // The value of a control field of the package.
  static std::string field(const std::string& name) {
    std::string value;
    run_command({"dpkg-deb", "--field", kPackage.string(), name}, {}, kCommandLimit, &value);
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
};

// The lintian warnings that stay, each with the reason it is right for this package.
const std::map<std::string, std::string> kExplainedWarnings = {};

TEST_F(Package, LintianFindsNoErrorAndNoUnexplainedWarning) {
  const ChildResult result =
      run_to_end({"lintian", "--no-tag-display-limit", kPackage.string()},
                 {.input = ChildInput::kNull, .output = ChildOutput::kSeparate});
  ASSERT_NE(result.exit_code, -1) << "lintian did not end";
  std::istringstream lines(result.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("E: ")) ADD_FAILURE() << "lintian error: " << line;
    if (line.starts_with("W: ")) {
      std::istringstream words(line.substr(3));
      std::string package;
      std::string tag;
      words >> package >> tag;
      EXPECT_TRUE(kExplainedWarnings.contains(tag)) << "lintian warning: " << line;
    }
  }
  // lintian ends with 0 when it finds nothing at error level, 2 when it could not run.
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
}

TEST_F(Package, DependsOnSdlAndPngAndNothingOfTheBuild) {
  const std::string depends = field("Depends");
  std::set<std::string> names;
  std::istringstream entries(depends);
  std::string entry;
  while (std::getline(entries, entry, ',')) {
    std::istringstream words(entry);
    std::string name;
    words >> name;
    names.insert(name);
  }
  EXPECT_TRUE(names.contains("libsdl2-2.0-0")) << depends;
  EXPECT_TRUE(names.contains("libpng16-16")) << depends;
  // The rest is the window's subtitles (SDL2_ttf and its font), X11 (which SDL2 needs anyway,
  // and whose window manager the window asks about before it goes fullscreen) and what every
  // C++ program needs; no test, benchmark, sanitizer or -dev package.
  const std::set<std::string> allowed = {"libsdl2-2.0-0",     "libpng16-16", "libsdl2-ttf-2.0-0",
                                         "fonts-dejavu-core", "libc6",       "libgcc-s1",
                                         "libstdc++6",        "libx11-6"};
  for (const std::string& name : names) {
    EXPECT_TRUE(allowed.contains(name)) << name << " in " << depends;
  }
  const std::string recommends = field("Recommends");
  EXPECT_NE(recommends.find("ffmpeg"), std::string::npos) << "recording needs it: " << recommends;
  EXPECT_EQ(field("Package"), kName);
  EXPECT_EQ(field("Version"), EGA_VERSION);
  EXPECT_EQ(field("Section"), "education");
  EXPECT_NE(field("Description"), "");
}

// Every file of the package, named: the commands, the programs, their run-time files, the
// desktop's entry, icons and description, the man pages and the documentation.
std::set<std::string> expected_files(bool with_page) {
  std::set<std::string> files = {
      "usr/bin/" + kName,
      "usr/bin/ega",
      "usr/bin/shapes",
      "usr/share/" + kName + "/EGAVGA.BGI",
      "usr/share/" + kName + "/TRIP.CHR",
      "usr/share/" + kName + "/HERSHEY.txt",
      "usr/share/" + kName + "/subtitles/en.txt",
      "usr/share/applications/" + kName + ".desktop",
      "usr/share/metainfo/" + kAppStreamId + ".metainfo.xml",
      "usr/share/icons/hicolor/scalable/apps/" + kName + ".svg",
      "usr/share/man/man1/" + kName + ".1.gz",
      "usr/share/man/man1/ega.1.gz",
      "usr/share/man/man1/shapes.1.gz",
      "usr/share/doc/" + kName + "/copyright",
      "usr/share/doc/" + kName + "/changelog.gz",
      "usr/share/doc/" + kName + "/README",
      "usr/share/lintian/overrides/" + kName,
  };
  // The lesson folders: the program that plays them, the glyph file of their captions, the
  // guide to writing one, and the fourth lesson (the rest of lessons/ below).
  for (const std::string& file :
       {"usr/libexec/" + kName + "/lesson", "usr/share/" + kName + "/GB2312.FNT",
        "usr/share/" + kName + "/lessons/neutralisation/lesson.txt",
        "usr/share/" + kName + "/lessons/neutralisation/story.txt",
        "usr/share/" + kName + "/lessons/neutralisation/subtitles/en.txt",
        "usr/share/doc/" + kName + "/authoring.md"}) {
    files.insert(file);
  }
  // Every file of each lesson folder of the source's lessons/ that a pack of it would hold: an
  // editor's backup or any other stray file there is left out of the package.
  const fs::path lessons = fs::path(EGA_SOURCE_DIR) / "lessons";
  for (const auto& entry : fs::directory_iterator(lessons)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_directory() || name.starts_with('.')) continue;
    std::vector<lesson::PackedFile> packed;
    std::string error;
    EXPECT_TRUE(lesson::read_folder_files(entry.path().string(), packed, error)) << error;
    for (const lesson::PackedFile& file : packed) {
      files.insert("usr/share/" + kName + "/lessons/" + name + "/" + file.path);
    }
  }
  for (const char* picture : {"authoring-new.png", "authoring-sheet.png"}) {
    files.insert("usr/share/doc/" + kName + "/" + picture);
  }
  for (const char* program : {"menu", "ega-monitor"}) {
    files.insert("usr/libexec/" + kName + "/" + std::string(program));
  }
  for (const Lesson& lesson : kLessons) {
    if (lesson.sprites == nullptr) continue;  // a lesson folder, listed above
    files.insert("usr/libexec/" + kName + "/" + lesson.name);
    files.insert("usr/share/" + kName + "/" + lesson.sprites);
    files.insert("usr/share/" + kName + "/" + lesson.scenes);
  }
  for (const int size : kIconSizes) {
    const std::string label = std::to_string(size) + "x" + std::to_string(size);
    files.insert("usr/share/icons/hicolor/" + label + "/apps/" + kName + ".png");
  }
  if (with_page) files.insert("usr/share/" + kName + "/web/series.html");
  return files;
}

TEST_F(Package, HoldsTheSeriesAndNothingElse) {
  std::string contents;
  ASSERT_EQ(
      run_command({"dpkg-deb", "--contents", kPackage.string()}, {}, kCommandLimit, &contents), 0);
  std::set<std::string> files;
  std::istringstream lines(contents);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t path = line.find(" ./");
    if (path == std::string::npos || line.starts_with("d")) continue;
    files.insert(line.substr(path + 3));
  }
  // The package that scripts/package makes carries the page; this build's own has none.
  EXPECT_EQ(files, expected_files(package_given())) << contents;
}

// Every member of the package has the time of its commit (SOURCE_DATE_EPOCH), so that the same
// commit always gives the same bytes (stage.cmake also made it twice and compared).
TEST_F(Package, EveryFileHasTheTimeOfTheCommit) {
  if (!fs::exists(kEpochFile)) GTEST_SKIP() << "the package came from scripts/package";
  const std::time_t epoch = std::stoll(read_file(kEpochFile));
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::gmtime(&epoch));
  std::string listed;
  ASSERT_EQ(run_command({"sh", "-c", "dpkg-deb --fsys-tarfile \"$0\" | tar -tv --full-time -f -",
                         kPackage.string()},
                        {.environment = {"TZ=UTC"}}, kCommandLimit, &listed),
            0);
  std::istringstream lines(listed);
  std::string line;
  int members = 0;
  while (std::getline(lines, line)) {
    ++members;
    EXPECT_NE(line.find(stamp), std::string::npos) << "not " << stamp << ": " << line;
  }
  EXPECT_GT(members, 30) << listed;
}

// Installed for real by dpkg into a root of its own over an empty database, the series plays
// from there; purged, it leaves nothing but dpkg's own database behind.
TEST_F(Package, InstallsIntoAnEmptyRootAndPurgesLeavingNothing) {
  const fs::path folder = make_temp_dir("dpkg-root");
  const fs::path root = folder / "root";
  const fs::path database = root / "var/lib/dpkg";
  for (const char* part : {"info", "updates", "triggers"}) fs::create_directories(database / part);
  write_file(database / "status", "");
  write_file(database / "available", "");
  const auto dpkg = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"dpkg", "--root=" + root.string(), "--force-depends"});
    return run_to_end(arguments, {.input = ChildInput::kNull, .output = ChildOutput::kTogether});
  };

  const ChildResult installed_now = dpkg({"--install", kPackage.string()});
  ASSERT_EQ(installed_now.exit_code, 0) << installed_now.out;
  for (const std::string& file : expected_files(package_given())) {
    EXPECT_TRUE(fs::exists(root / file)) << file;
  }
  const fs::path shots = folder / "shots";
  const ChildResult played = play_headless(launcher_in(root), folder, folder, shots, "4");
  EXPECT_EQ(played.exit_code, 0) << played.out;
  EXPECT_TRUE(same_picture(shots / "menu-1.png", fs::path(EGA_FIXTURES) / "menu.png"));

  const ChildResult purged = dpkg({"--purge", kName});
  ASSERT_EQ(purged.exit_code, 0) << purged.out;
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path path = fs::relative(entry.path(), root);
    if (path == "var" || path == "var/lib" || path.string().starts_with("var/lib/dpkg")) continue;
    left.push_back(path.string());
  }
  EXPECT_THAT(left, testing::IsEmpty());
  EXPECT_NE(dpkg({"--status", kName}).exit_code, 0) << "still known to dpkg";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

TEST_F(Package, NamesNoFolderOfTheBuildMachine) {
  for (const auto& entry : fs::recursive_directory_iterator(kUnpacked)) {
    if (!entry.is_regular_file()) continue;
    std::string content = read_file(entry.path());
    // The man pages and the changelog, as they are read.
    if (entry.path().extension() == ".gz") {
      ASSERT_EQ(run_command({"gzip", "-dc", entry.path().string()}, {}, kCommandLimit, &content), 0)
          << entry.path();
      // roff writes a hyphen as \-.
      for (std::size_t at = content.find("\\-"); at != std::string::npos;
           at = content.find("\\-", at)) {
        content.erase(at, 1);
      }
    }
    for (const std::string folder : {EGA_SOURCE_DIR, EGA_BINARY_DIR}) {
      EXPECT_EQ(content.find(folder), std::string::npos) << entry.path() << " names " << folder;
    }
  }
}

TEST_F(Package, CopyrightCarriesTheLicenceAndTheOutsideDataNotices) {
  const std::string copyright = read_file(kUnpacked / "usr/share/doc" / kName / "copyright");
  for (const char* part :
       {"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
        "License: Expat", "Permission is hereby granted", "console-setup-linux",
        "xfonts-intl-chinese", "License: hershey-license",
        "The Hershey Fonts were originally created by Dr.", "James Hurt", "Files: web/*",
        "The Emscripten Authors", "License: Apache-2.0 with LLVM exception",
        "LLVM Exceptions to the Apache 2.0 License"}) {
    EXPECT_NE(copyright.find(part), std::string::npos) << part << " missing:\n" << copyright;
  }
}

}  // namespace
