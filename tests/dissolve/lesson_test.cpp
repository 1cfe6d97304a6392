// The whole lesson on its real sprites and scenes, as the build puts them in the demo folder:
// twelve Enters end it with exit code 0, and the screen at each prompt is the reference picture
// that a person has looked at (tests/fixtures/lesson/prompt-NN.png). After a deliberate change
// to the pictures or the story, scripts/make-references writes the new references for review;
// the test itself never writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/posix/png.h"
#include "tests/support/child_process.h"
#include "tests/support/same_picture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPrompts = 12;
const fs::path kReferences = fs::path(EGA_FIXTURES) / "lesson";

// The reference picture of prompt n (from 1).
fs::path reference_of(int prompt) {
  char name[32];
  std::snprintf(name, sizeof name, "prompt-%02d.png", prompt);
  return kReferences / name;
}

class Lesson : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_dir("lesson");
    for (const char* file : {"EGAVGA.BGI", "shapes.out", "shapes.tex"}) {
      fs::copy_file(fs::path(EGA_DEMO_DIR) / file, folder_ / file);
    }
    fs::create_directory(folder_ / "snapshots");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Runs the built program on the real files with pauses skipped and twelve Enters.
  ChildResult run() const {
    return run_to_end(
        {(fs::path(EGA_DEMO_DIR) / "dissolve").string()},
        {.environment = {"EGA_DISPLAY=" + (folder_ / "display").string(), "EGA_SPEED=0",
                         "EGA_SNAPSHOTS=" + (folder_ / "snapshots").string()},
         .unset_prefix = "EGA_",
         .folder = folder_,
         .output = ChildOutput::kOutputOnly},
        std::string(kPrompts, '\r'));
  }

  // The pictures at the key reads, in the order taken.
  std::vector<fs::path> snapshots() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder_ / "snapshots")) {
      files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  fs::path folder_;
};

TEST_F(Lesson, TwelveEntersShowTheReferencePictureAtEveryPromptAndEndWithZero) {
  const ChildResult result = run();
  ASSERT_EQ(result.exit_code, 0) << result.out;
  const std::vector<fs::path> files = snapshots();
  ASSERT_EQ(files.size(), static_cast<std::size_t>(kPrompts));

  for (int p = 1; p <= kPrompts; ++p) {
    const auto shown = ega::read_png(files[p - 1].string());
    const auto reference = ega::read_png(reference_of(p).string());
    ASSERT_TRUE(shown.has_value()) << files[p - 1];
    ASSERT_TRUE(reference.has_value()) << reference_of(p) << " is missing";
    EXPECT_TRUE(same_picture(*shown, *reference)) << "prompt " << p << ", " << reference_of(p);
  }
}

}  // namespace
