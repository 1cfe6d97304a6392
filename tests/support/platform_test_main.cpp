// The main of every test that drives the platform layer: it gives the process a display file of
// its own in a new temporary folder (so tests run in parallel and never touch a user's display),
// sets pauses to zero, starts the platform and runs the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/runtime/console.h"
#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Death tests fork this process; "threadsafe" re-runs the test binary instead, which would
  // attach a second program to the same display.
  GTEST_FLAG_SET(death_test_style, "fast");
  const std::filesystem::path folder = make_temp_dir("ega-test");
  setenv("EGA_DISPLAY", (folder / "display").c_str(), 1);
  setenv("EGA_SPEED", "0", 0);
  start_platform();
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}
