// What the tests of a built lesson look at after its run: the runtime error report it wrote,
// the snapshots it left in a folder, and the display file it left behind.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/display_file.h"

// "Runtime error NNN at XXXX:XXXX." CR LF, NNN the number in three digits and XXXX upper-case
// hexadecimal digits.
inline bool is_runtime_error_report(const std::string& out, int number) {
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "Runtime error %03d at ", number);
  const std::string head = prefix;
  if (out.size() != head.size() + 9 + 3 || !out.starts_with(head) || !out.ends_with(".\r\n")) {
    return false;
  }
  const std::string place = out.substr(head.size(), 9);
  for (std::size_t i = 0; i < place.size(); ++i) {
    const char ch = place[i];
    const bool hex = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F');
    if (i == 4 ? ch != ':' : !hex) return false;
  }
  return true;
}

// The files of `folder` in the order of their names: the snapshots in the order taken.
inline std::vector<std::filesystem::path> files_in_order(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The display file a program left behind, opened as a tool; a failure to open it fails the test.
inline ega::Display display_left(const std::filesystem::path& file) {
  std::string error;
  ega::Display d = ega::Display::open(file.string(), ega::DisplayRole::kTool, error);
  EXPECT_TRUE(d) << error;
  return d;
}

// Whether the display is in graphics mode with both pages cleared, as a lesson leaves it.
inline testing::AssertionResult blank_graphics_screen(const ega::Display& d) {
  if (d.header().mode != ega::kModeGraphics) {
    return testing::AssertionFailure() << "the display is not in graphics mode";
  }
  for (int page : {0, 1}) {
    const std::uint8_t* bytes = d.page(page);
    if (!std::all_of(bytes, bytes + ega::kPageBytes, [](std::uint8_t b) { return b == 0; })) {
      return testing::AssertionFailure() << "page " << page << " is not blank";
    }
  }
  return testing::AssertionSuccess();
}
