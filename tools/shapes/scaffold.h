// The lesson that `shapes new` writes: the files of tools/shapes/scaffold/, built into the tool
// (scaffold_files.cpp is written from them when the build is configured).
#pragma once

#include <span>
#include <string_view>

namespace shapes {

struct ScaffoldFile {
  std::string_view path;  // within the new folder
  std::string_view text;
};

extern const std::span<const ScaffoldFile> kScaffoldFiles;

}  // namespace shapes
