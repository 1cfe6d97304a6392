// `menu` as a process, as a user starts it: in a folder holding the run-time files it needs, on
// a display file of its own. Checks the exit code, what it writes and the picture it leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/display_file.h"
#include "tests/menu/menu_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the built `menu` in `folder` with EGA_DISPLAY set to `display`, standard input empty.
ChildResult run_menu(const fs::path& folder, const fs::path& display) {
  return run_to_end({std::string(EGA_DEMO_DIR) + "/menu"},
                    {.environment = {"EGA_DISPLAY=" + display.string()},
                     .folder = folder,
                     .input = ChildInput::kNull,
                     .output = ChildOutput::kOutputOnly});
}

class MenuProgram : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_dir("menu-program");
    display_path_ = folder_ / "display";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  void copy_run_time_file(const char* name) {
    fs::copy_file(fs::path(EGA_DEMO_DIR) / name, folder_ / name);
  }

  // The display the program left, opened as a tool would open it.
  ega::Display open_display() {
    std::string error;
    ega::Display display =
        ega::Display::open(display_path_.string(), ega::DisplayRole::kTool, error);
    EXPECT_TRUE(display) << error;
    return display;
  }

  fs::path folder_;
  fs::path display_path_;
};

TEST_F(MenuProgram, PaintsTheMenuAndEndsWithExitCode0LeavingThePicture) {
  copy_run_time_file("EGAVGA.BGI");
  copy_run_time_file("TRIP.CHR");
  const ChildResult run = run_menu(folder_, display_path_);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  const ega::Display display = open_display();
  ASSERT_TRUE(display);
  EXPECT_EQ(display.header().mode, ega::kModeGraphics);
  expect_page_matches_reference(display.memory(), display.header().visible_page);
}

TEST_F(MenuProgram, StartedInTheGraphicsModeRepaintsFromScratch) {
  copy_run_time_file("EGAVGA.BGI");
  copy_run_time_file("TRIP.CHR");
  ASSERT_EQ(run_menu(folder_, display_path_).exit_code, 0);
  {
    const ega::Display display = open_display();
    ASSERT_TRUE(display);
    ASSERT_EQ(display.header().mode, ega::kModeGraphics);
    std::memset(display.page(0), kMagenta, ega::kPageBytes);
    std::memset(display.page(1), kMagenta, ega::kPageBytes);
  }
  EXPECT_EQ(run_menu(folder_, display_path_).exit_code, 0);
  const ega::Display display = open_display();
  ASSERT_TRUE(display);
  expect_page_matches_reference(display.memory(), display.header().visible_page);
}

TEST_F(MenuProgram, WithoutTheDriverFileWritesTheErrorLineAndEndsWithExitCode1) {
  copy_run_time_file("TRIP.CHR");
  const ChildResult run = run_menu(folder_, display_path_);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, " graphics system error:Device driver file not found (EGAVGA.BGI)\r\n");
  const ega::Display display = open_display();
  ASSERT_TRUE(display);
  EXPECT_EQ(display.header().mode, ega::kModeText);
  EXPECT_TRUE(area_is(display.memory(), 0, 0, 0, 639, 349, kBlack));  // nothing painted
}

TEST_F(MenuProgram, WithoutTheFontFilePaintsWithThe8By8FontWidths) {
  copy_run_time_file("EGAVGA.BGI");
  const ChildResult run = run_menu(folder_, display_path_);
  EXPECT_EQ(run.exit_code, 0);
  const ega::Display display = open_display();
  ASSERT_TRUE(display);
  const int page = display.header().visible_page;
  EXPECT_TRUE(area_is(display.memory(), page, 100, 10, 539, 10, kWhite));
  // "(1).  " is six characters of 8 pixels before the first glyph of item 1.
  expect_glyph_cell(display.memory(), page, "溶", 210 + 6 * 8, 90, 1, 1, kYellow, kBlue);
  expect_glyph_cell(display.memory(), page, "第", 382, 300, 1, 1, kWhite, kCyan);
}

}  // namespace
