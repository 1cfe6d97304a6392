// A test fixture with a new, private temporary folder of its own, removed after each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "tests/support/temp_dir.h"

class TempFolderTest : public testing::Test {
 protected:
  // The folder is named prefix-XXXXXX under $TMPDIR (or /tmp).
  explicit TempFolderTest(const std::string& prefix) : folder_(make_temp_dir(prefix)) {}
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // Writes `bytes` to the file `name` of the folder; its path.
  std::string file_in_folder(std::string_view bytes, const char* name) const {
    const std::filesystem::path path = folder_ / name;
    write_file(path, bytes);
    return path.string();
  }
  std::filesystem::path folder_;
};
