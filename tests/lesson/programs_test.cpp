// The compiled lesson of the lesson engine (dissolve's table) as a process, on its real sprite
// and scene files as the build puts them in the demo folder (the lesson folders are played in
// folder_programs_test.cpp): its Enters end it with exit code 0 on a blank graphics screen,
// the screen at each prompt is the reference picture that a person has looked at
// (tests/fixtures/FOLDER/prompt-NN.png), and missing or broken files end it with the same
// runtime errors in every lesson (dissolve's program test goes through each of its failures). After
// a deliberate change to the pictures or the story, scripts/make-references writes the new
// references for review; the test never writes them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/display_file.h"
#include "platform/posix/png.h"
#include "platform/runtime/console.h"
#include "tests/support/child_process.h"
#include "tests/support/lesson_run.h"
#include "tests/support/same_picture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct LessonProgram {
  const char* name;        // the program
  const char* stem;        // the stem of its data files
  const char* references;  // its folder of reference pictures in the fixtures
  int prompts;
};

void PrintTo(const LessonProgram& program, std::ostream* out) {
  *out << program.name;
}

// As scripts/make-references writes their references.
constexpr LessonProgram kLessons[] = {
    {"dissolve", "shapes", "lesson", 12},
};

class Lesson : public testing::TestWithParam<LessonProgram> {
 protected:
  void SetUp() override {
    folder_ = make_temp_dir("lesson-run");
    for (const std::string& file : {std::string("EGAVGA.BGI"), sprite_file(), scene_file()}) {
      fs::copy_file(fs::path(EGA_DEMO_DIR) / file, folder_ / file);
    }
    fs::create_directory(folder_ / "snapshots");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string sprite_file() const { return std::string(GetParam().stem) + ".out"; }
  std::string scene_file() const { return std::string(GetParam().stem) + ".tex"; }
  fs::path references() const { return fs::path(EGA_FIXTURES) / GetParam().references; }

  fs::path reference_of(int prompt) const {
    char name[32];
    std::snprintf(name, sizeof name, "prompt-%02d.png", prompt);
    return references() / name;
  }

  // Runs the built program on the files of the test's folder with pauses skipped.
  ChildResult run(const std::string& keys) const {
    return run_to_end(
        {(fs::path(EGA_DEMO_DIR) / GetParam().name).string()},
        {.environment = {"EGA_DISPLAY=" + (folder_ / "display").string(), "EGA_SPEED=0",
                         "EGA_SNAPSHOTS=" + (folder_ / "snapshots").string()},
         .unset_prefix = "EGA_",
         .folder = folder_,
         .output = ChildOutput::kOutputOnly},
        keys);
  }
  ChildResult run_all() const { return run(std::string(GetParam().prompts, '\r')); }

  std::vector<fs::path> snapshots() const { return files_in_order(folder_ / "snapshots"); }

  fs::path folder_;
};

TEST_P(Lesson, ShowsTheReferencePictureAtEveryPromptAndEndsBlankWithZero) {
  const ChildResult result = run_all();
  ASSERT_EQ(result.exit_code, 0) << result.out;
  EXPECT_EQ(result.out, "");
  const std::vector<fs::path> files = snapshots();
  ASSERT_EQ(files.size(), static_cast<std::size_t>(GetParam().prompts));

  const ega::Display d = display_left(folder_ / "display");
  ASSERT_TRUE(d);
  EXPECT_TRUE(blank_graphics_screen(d));

  for (int p = 1; p <= GetParam().prompts; ++p) {
    const auto shown = ega::read_png(files[p - 1].string());
    const auto reference = ega::read_png(reference_of(p).string());
    ASSERT_TRUE(shown.has_value()) << files[p - 1];
    ASSERT_TRUE(reference.has_value()) << reference_of(p) << " is missing";
    EXPECT_TRUE(same_picture(*shown, *reference)) << "prompt " << p << ", " << reference_of(p);
  }
}

TEST_P(Lesson, OneEnterTooFewWaitsForAKeyThatCannotCome) {
  const ChildResult result = run(std::string(GetParam().prompts - 1, '\r'));
  EXPECT_EQ(result.exit_code, kExitNoInput);
  EXPECT_EQ(snapshots().size(), static_cast<std::size_t>(GetParam().prompts));
}

TEST_P(Lesson, MissingDriverGivesTheMessageAndExitCodeOne) {
  fs::remove(folder_ / "EGAVGA.BGI");
  const ChildResult result = run_all();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, " graphics system error:Device driver file not found (EGAVGA.BGI)\r\n");
}

// A failing file operation ends the run with the runtime error report and the error number as
// exit code, as in the dissolution lesson.
TEST_P(Lesson, MissingOrBrokenDataFilesEndWithTheRuntimeErrors) {
  struct Damage {
    const char* what;
    bool sprites;             // the sprite file, else the scene file
    const char* replacement;  // its new content, or nullptr to remove it
    int error;
  };
  const Damage damages[] = {
      {"no sprite file", true, nullptr, 2},
      {"no scene file", false, nullptr, 2},
      {"a sprite record cut short", true, "\x03\x03\x01", 100},
      {"a comma joined to a number", false, "10, 20 1 \r\n", 106},
  };
  const std::string sprites = read_file(folder_ / sprite_file());
  const std::string scenes = read_file(folder_ / scene_file());
  for (const Damage& damage : damages) {
    write_file(folder_ / sprite_file(), sprites);
    write_file(folder_ / scene_file(), scenes);
    const fs::path target = folder_ / (damage.sprites ? sprite_file() : scene_file());
    if (damage.replacement == nullptr) {
      fs::remove(target);
    } else {
      write_file(target, damage.replacement);
    }
    const ChildResult result = run_all();
    EXPECT_EQ(result.exit_code, damage.error) << damage.what;
    EXPECT_TRUE(is_runtime_error_report(result.out, damage.error))
        << damage.what << ": " << result.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, Lesson, testing::ValuesIn(kLessons),
                         [](const testing::TestParamInfo<LessonProgram>& program) {
                           return std::string(program.param.name);
                         });

}  // namespace
