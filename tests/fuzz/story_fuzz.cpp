// Fuzz target: the story reader of `shapes` (tools/shapes/story.cpp) and the lessons' rules over
// what it builds, on arbitrary text, with the real sprites of each lesson (read once). The first
// input byte chooses the lesson (dissolve, cells, balance) and one scene of its sixty; the rest is
// its story. A story that is refused says why; of one that is accepted, the chosen scene and the
// one before it are checked by the lesson's rules as `shapes check` checks them all (the others
// left empty, so that an input costs two scenes' checks, not sixty), which may find any number of
// problems but must never fail otherwise.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "tools/shapes/lessons.h"
#include "tools/shapes/rules.h"
#include "tools/shapes/sprite_source.h"
#include "tools/shapes/story.h"

namespace {

struct LessonSources {
  const char* name;
  const char* folder;  // of the lesson's sources in data/
  std::vector<shapes::SpriteSource> sprites;
};

std::array<LessonSources, 3> lessons = {
    {{"dissolve", "", {}}, {"cells", "cells/", {}}, {"balance", "balance/", {}}}};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  make_fuzz_folder();
  for (LessonSources& lesson : lessons) {
    std::string error;
    const std::string folder = std::string(EGA_SOURCE_DIR) + "/data/" + lesson.folder + "sprites";
    if (!shapes::read_sprite_sources(folder, lesson.sprites, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const LessonSources& lesson = lessons[data[0] % lessons.size()];
  put_file("story.txt", data + 1, size - 1);
  shapes::SceneList scenes;
  std::string error;
  const bool built =
      shapes::build_scenes(fuzz_folder() + "/story.txt", lesson.sprites, scenes, error);
  check(built == error.empty());
  if (!built) return 0;
  const std::size_t kept = (data[0] / lessons.size()) % scenes.size();
  for (std::size_t scene = 0; scene < scenes.size(); ++scene) {
    if (scene != kept && scene + 1 != kept) scenes[scene].clear();
  }
  std::vector<std::string> problems;
  const shapes::KnownLesson* known = shapes::find_lesson(lesson.name);
  check(known != nullptr);
  shapes::check_rules(*known->lesson, known->own_rules, {}, lesson.sprites, scenes, problems);
  for (const std::string& problem : problems) check(!problem.empty());
  return 0;
}
