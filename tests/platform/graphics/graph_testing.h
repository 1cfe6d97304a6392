// Helpers of the graphics library's tests: opening the mode from the built driver, reading
// pixels straight from the display file, and small pictures of screen areas as text rows.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/graph.h"
#include "platform/machine/display.h"
#include "platform/machine/program_display.h"
#include "tests/support/child_process.h"

// InitGraph with detection from the demo folder, where the build puts "EGAVGA.BGI", then
// SetGraphMode(1) as the programs do.
inline void open_graphics() {
  std::int16_t driver = kDetect;
  std::int16_t mode = 0;
  InitGraph(driver, mode, EGA_DEMO_DIR);
  ASSERT_EQ(GraphResult(), grOk);
  SetGraphMode(kEgaHigh);
  ASSERT_EQ(GraphResult(), grOk);
}

// A test on the graphics mode opened by open_graphics() and closed after it.
class GraphicsTest : public testing::Test {
 protected:
  void SetUp() override { open_graphics(); }
  void TearDown() override { CloseGraph(); }
};

inline ega::DisplayHeader& display_header() {
  return ega::program_display().header();
}

// Pixel (x, y) of the screen (not the viewport) on `page`.
inline std::uint8_t pixel(int page, int x, int y) {
  return ega::program_display().page(page)[y * ega::kScreenWidth + x];
}

// Pixel (x, y) of the screen on the active page.
inline std::uint8_t pixel(int x, int y) {
  return pixel(display_header().active_page, x, y);
}

// The screen rectangle from (x1, y1) to (x2, y2) of the active page, one string a row: '.' for
// colour 0, else the colour's hexadecimal digit.
inline std::vector<std::string> picture(int x1, int y1, int x2, int y2) {
  std::vector<std::string> rows;
  for (int y = y1; y <= y2; ++y) {
    std::string row;
    for (int x = x1; x <= x2; ++x) {
      const std::uint8_t c = pixel(x, y);
      row += c == 0 ? '.' : "0123456789ABCDEF"[c & 15];
    }
    rows.push_back(row);
  }
  return rows;
}

// Number of pixels of `colour` in the screen rectangle, active page.
inline int count_colour(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += pixel(x, y) == colour;
  }
  return count;
}

// Number of pixels that are not 0 on the whole of `page`.
inline int count_lit(int page) {
  int count = 0;
  const std::uint8_t* p = ega::program_display().page(page);
  for (std::size_t i = 0; i < ega::kPageBytes; ++i) count += p[i] != 0;
  return count;
}

// Runs the statement in the current folder changed to `folder`, then changes back.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(saved_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path saved_;
};

// Runs one disabled test of this executable in a child process with EGA_MEMORY set to `bytes`:
// a success only when the child ran that test, and only it, and the test passed. GoogleTest
// exits with 0 when its filter matches nothing, so the exit code alone would prove nothing.
inline testing::AssertionResult passes_with_memory(const std::string& test, std::size_t bytes) {
  const ChildResult result =
      run_to_end({std::filesystem::read_symlink("/proc/self/exe").string(),
                  "--gtest_also_run_disabled_tests", "--gtest_filter=" + test},
                 {.environment = {"EGA_MEMORY=" + std::to_string(bytes)},
                  .input = ChildInput::kNull,
                  .output = ChildOutput::kTogether});
  const bool ran = result.out.find("[ RUN      ] " + test + "\n") != std::string::npos;
  const bool passed = result.out.find("[       OK ] " + test + " (") != std::string::npos;
  const bool alone = result.out.find("[  PASSED  ] 1 test.\n") != std::string::npos;
  if (result.exit_code == 0 && ran && passed && alone) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "the child running " << test << " exited with " << result.exit_code
         << (ran ? "" : ", never ran it") << (passed ? "" : ", did not pass it")
         << (alone ? "" : ", did not pass exactly one test") << "; it wrote:\n"
         << result.out;
}
