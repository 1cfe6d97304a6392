// The program `lesson DIR` as a process: the folder that `shapes export dissolve` writes
// (lessons/dissolve) plays frame for frame as the `dissolve` program does; the lesson that
// `shapes new` writes plays to its end; a pack plays from the glyphs it carries, an old one from
// the folder's; and a missing argument, a folder that does not read and a missing glyph file end
// it with their exit codes and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "lesson/glyph_file.h"
#include "lesson/lesson_pack.h"
#include "platform/posix/display_file.h"
#include "platform/posix/png.h"
#include "tests/support/child_process.h"
#include "tests/support/lesson_run.h"
#include "tests/support/same_picture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExitUsage = 64;
constexpr int kExitNoLesson = 65;

// A lesson of lessons/ with its prompts.
struct FolderLesson {
  const char* name;
  int prompts;
};

class LessonFolder : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_dir("lesson-folder-run");
    for (const char* file : {"EGAVGA.BGI", "GB2312.FNT", "shapes.out", "shapes.tex"}) {
      fs::copy_file(fs::path(EGA_DEMO_DIR) / file, folder_ / file);
    }
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Runs a program of the demo folder in the test's folder with pauses skipped, its frames
  // recorded into frames/NAME and its screens at the prompts into snapshots/NAME.
  ChildResult run(const std::string& name, const std::vector<std::string>& argv,
                  const std::string& keys) const {
    fs::create_directories(folder_ / "frames" / name);
    fs::create_directories(folder_ / "snapshots" / name);
    return run_to_end(
        argv,
        {.environment = {"EGA_DISPLAY=" + (folder_ / "display").string(), "EGA_SPEED=0",
                         "EGA_FRAMES=" + (folder_ / "frames" / name).string(),
                         "EGA_SNAPSHOTS=" + (folder_ / "snapshots" / name).string()},
         .unset_prefix = "EGA_",
         .folder = folder_,
         .output = ChildOutput::kOutputOnly},
        keys);
  }

  ChildResult play(const std::string& name, const fs::path& lesson, const std::string& keys) const {
    return run(name, {(fs::path(EGA_DEMO_DIR) / "lesson").string(), lesson.string()}, keys);
  }

  std::vector<fs::path> pictures(const std::string& kind, const std::string& name) const {
    std::vector<fs::path> out;
    for (const fs::path& file : files_in_order(folder_ / kind / name)) {
      if (file.extension() == ".png") out.push_back(file);
    }
    return out;
  }

  // Plays `lesson` (a folder or a pack) as `name` and checks its picture at every prompt against
  // the reference pictures of the lesson.
  void expect_reference_pictures(const std::string& name, const fs::path& lesson,
                                 const FolderLesson& which) const;

  fs::path folder_;
};

void LessonFolder::expect_reference_pictures(const std::string& name, const fs::path& lesson,
                                             const FolderLesson& which) const {
  const ChildResult result =
      play(name, lesson, std::string(static_cast<std::size_t>(which.prompts), '\r'));
  ASSERT_EQ(result.exit_code, 0) << result.out;
  const auto shown = pictures("snapshots", name);
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(which.prompts));
  for (int p = 1; p <= which.prompts; ++p) {
    char file[32];
    std::snprintf(file, sizeof file, "prompt-%02d.png", p);
    const fs::path reference = fs::path(EGA_FIXTURES) / which.name / file;
    const auto a = ega::read_png(shown[static_cast<std::size_t>(p - 1)].string());
    const auto b = ega::read_png(reference.string());
    ASSERT_TRUE(a.has_value() && b.has_value()) << reference;
    EXPECT_TRUE(same_picture(*a, *b)) << "prompt " << p << ", " << reference;
  }
}

// The compiled lessons and the folders written from their tables. cells and balance played frame
// for frame as their programs here until those programs and tables were removed; their folders
// now stand against the reference pictures below.
constexpr FolderLesson kCompiledLessons[] = {{"dissolve", 12}};

TEST_F(LessonFolder, EachFolderPlaysFrameForFrameAsItsCompiledProgram) {
  for (const FolderLesson& lesson : kCompiledLessons) {
    SCOPED_TRACE(lesson.name);
    const std::string name = lesson.name;
    const std::string enters(static_cast<std::size_t>(lesson.prompts), '\r');
    const ChildResult program =
        run(name + "-program", {(fs::path(EGA_DEMO_DIR) / name).string()}, enters);
    ASSERT_EQ(program.exit_code, 0) << program.out;
    const ChildResult folder =
        play(name + "-folder", fs::path(EGA_SOURCE_DIR) / "lessons" / name, enters);
    ASSERT_EQ(folder.exit_code, 0) << folder.out;
    EXPECT_EQ(folder.out, program.out);

    const auto program_frames = pictures("frames", name + "-program");
    const auto folder_frames = pictures("frames", name + "-folder");
    ASSERT_GT(program_frames.size(), 100u);
    ASSERT_EQ(folder_frames.size(), program_frames.size());
    for (std::size_t i = 0; i < program_frames.size(); ++i) {
      const auto a = ega::read_png(program_frames[i].string());
      const auto b = ega::read_png(folder_frames[i].string());
      ASSERT_TRUE(a.has_value() && b.has_value()) << program_frames[i];
      ASSERT_TRUE(same_picture(*b, *a)) << "frame " << i + 1;
    }
    EXPECT_EQ(pictures("snapshots", name + "-folder").size(),
              static_cast<std::size_t>(lesson.prompts));
  }
}

// The lessons of menu choices 2 and 3 and the fourth lesson, written with the kit alone, against
// the reference pictures a person has looked at (scripts/make-references writes them after a
// deliberate change).
constexpr FolderLesson kReferencedLessons[] = {
    {"cells", 12}, {"balance", 9}, {"neutralisation", 12}};

TEST_F(LessonFolder, EachShowsTheReferencePictureAtEveryPrompt) {
  for (const FolderLesson& lesson : kReferencedLessons) {
    SCOPED_TRACE(lesson.name);
    expect_reference_pictures(lesson.name, fs::path(EGA_SOURCE_DIR) / "lessons" / lesson.name,
                              lesson);
  }
}

// A pack that `shapes pack` writes carries the glyphs of its texts: it plays with no glyph file
// in the folder, every prompt as the folder does. A pack of version 1, without them, plays from
// the folder's glyph file as before, and says so by the runtime error when that is missing.
TEST_F(LessonFolder, APackPlaysFromItsOwnGlyphsAndAnOldOneFromTheFolders) {
  const FolderLesson lesson = {"neutralisation", 12};
  const fs::path packed = folder_ / "neutralisation.lesson";
  ASSERT_EQ(run_command({(fs::path(EGA_BINARY_DIR) / "shapes").string(), "pack",
                         (fs::path(EGA_SOURCE_DIR) / "lessons" / lesson.name).string(),
                         packed.string(), "--glyphs", (folder_ / "GB2312.FNT").string()},
                        {.output = ChildOutput::kOutputOnly}, std::chrono::seconds(30)),
            0);
  std::vector<lesson::PackedFile> files;
  std::string error;
  ASSERT_TRUE(lesson::decode_pack(read_file(packed), files, error)) << error;
  const auto glyphs = std::find_if(files.begin(), files.end(), [](const lesson::PackedFile& f) {
    return f.path == lesson::kGlyphFileName;
  });
  ASSERT_NE(glyphs, files.end());
  fs::rename(folder_ / "GB2312.FNT", folder_ / "GB2312.FNT.aside");
  expect_reference_pictures("pack", packed, lesson);

  files.erase(glyphs);
  std::string old = lesson::encode_pack(files);
  old[8] = 1;  // the version, before packs carried glyphs
  const fs::path old_pack = folder_ / "old.lesson";
  write_file(old_pack, old);
  const ChildResult without = play("old-without", old_pack, "\r");
  EXPECT_EQ(without.exit_code, 2);
  EXPECT_TRUE(is_runtime_error_report(without.out, 2)) << without.out;
  fs::rename(folder_ / "GB2312.FNT.aside", folder_ / "GB2312.FNT");
  expect_reference_pictures("old", old_pack, lesson);
}

TEST_F(LessonFolder, TheNewLessonPlaysToItsEnd) {
  const fs::path lesson = folder_ / "new";
  ASSERT_EQ(run_command({(fs::path(EGA_BINARY_DIR) / "shapes").string(), "new", lesson.string()},
                        {.output = ChildOutput::kOutputOnly}, std::chrono::seconds(30)),
            0);
  const ChildResult result = play("new", lesson, "\r\r\r");
  ASSERT_EQ(result.exit_code, 0) << result.out;
  EXPECT_EQ(pictures("snapshots", "new").size(), 3u);  // the title and two prompts
  const ega::Display d = display_left(folder_ / "display");
  ASSERT_TRUE(d);
  EXPECT_TRUE(blank_graphics_screen(d));
}

// The sprite and scene files built for the run live in a private folder of TMPDIR only until
// the engine has read them, so that neither a lesson killed at its title nor a seek's new start
// of the program (which runs no exit handlers) leaves one behind.
TEST_F(LessonFolder, LeavesNoRunTimeFilesBehindOnceTheyAreRead) {
  const fs::path temporary = folder_ / "tmp";
  const fs::path shots = folder_ / "shots";
  fs::create_directory(temporary);
  fs::create_directory(shots);
  ChildProcess lesson = ChildProcess::start(
      {(fs::path(EGA_DEMO_DIR) / "lesson").string(),
       (fs::path(EGA_SOURCE_DIR) / "lessons/neutralisation").string()},
      {.environment = {"EGA_DISPLAY=" + (folder_ / "display").string(), "EGA_SPEED=0",
                       "EGA_SNAPSHOTS=" + shots.string(), "TMPDIR=" + temporary.string()},
       .unset_prefix = "EGA_",
       .folder = folder_,
       .output = ChildOutput::kOutputOnly});
  // The title's prompt: its snapshot is written when the key is awaited, after the loading.
  for (int tries = 0; tries < 300 && !fs::exists(shots / "001.png"); ++tries) {
    lesson.wait(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(fs::exists(shots / "001.png")) << lesson.output();
  lesson.signal(SIGKILL);
  lesson.wait(std::chrono::seconds(10));
  EXPECT_TRUE(fs::is_empty(temporary));
}

TEST_F(LessonFolder, FailuresEndWithTheirCodesAndSayWhy) {
  const std::string program = (fs::path(EGA_DEMO_DIR) / "lesson").string();
  EXPECT_EQ(run("none", {program}, "").exit_code, kExitUsage);

  const fs::path bad = folder_ / "bad";
  fs::create_directories(bad / "sprites");
  write_file(bad / "lesson.txt", "title\n  char 30,25 red 水\nrun 1 pause 3 box 0,0 1,1\n");
  const ChildResult unreadable = play("bad", bad, "\r");
  EXPECT_EQ(unreadable.exit_code, kExitNoLesson);
  EXPECT_NE(unreadable.out.find((bad / "lesson.txt").string() +
                                ": line 3: expected the pause as a multiple of 5 milliseconds"),
            std::string::npos)
      << unreadable.out;

  fs::remove(folder_ / "GB2312.FNT");
  const ChildResult no_glyphs = play("glyphs", bad, "\r");
  EXPECT_EQ(no_glyphs.exit_code, 2);
  EXPECT_TRUE(is_runtime_error_report(no_glyphs.out, 2)) << no_glyphs.out;
}

}  // namespace
