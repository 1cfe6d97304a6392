// Fuzz target: the story reader of `shapes` (tools/shapes/story.cpp) and the lessons' rules over
// what it builds, on arbitrary text, with the real sprites of each lesson (read once). The first
// input byte chooses the lesson (dissolve, cells, balance) and one scene of its sixty; the rest is
// its story. A story that is refused says why; of one that is accepted, the chosen scene and the
// one before it are checked by the lesson's rules as `shapes check` checks them all (the others
// left empty, so that an input costs two scenes' checks, not sixty), which may find any number of
// problems but must never fail otherwise. dissolve's rules are its compiled table's; those of
// cells and balance are read from their lesson folders, with the glyph file of the build.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lesson/folder.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/shapes/lessons.h"
#include "tools/shapes/rules.h"
#include "tools/shapes/sprite_source.h"
#include "tools/shapes/story.h"

namespace {

struct LessonSources {
  const char* name;
  const char* sprite_folder;  // below the source tree
  bool from_folder;           // its table read from lessons/NAME, not compiled
};

constexpr LessonSources kSources[] = {{"dissolve", "data/sprites", false},
                                      {"cells", "lessons/cells/sprites", true},
                                      {"balance", "lessons/balance/sprites", true}};

// A lesson as read once: its sprites and the table whose rules the stories are checked by.
struct LoadedLesson {
  std::vector<shapes::SpriteSource> sprites;
  lesson::LessonFolder folder;
  std::optional<lesson::Lesson> folder_table;
  const lesson::Lesson* table = nullptr;
  std::span<const shapes::LessonRule> own_rules;
};

lesson::GlyphFile glyphs;
std::array<LoadedLesson, std::size(kSources)> lessons;

[[noreturn]] void fail_to_start(const std::string& error) {
  std::fprintf(stderr, "%s\n", error.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  make_fuzz_folder();
  std::string error;
  std::ifstream glyph_file(EGA_GLYPH_FILE, std::ios::binary);
  const std::string glyph_bytes(std::istreambuf_iterator<char>(glyph_file), {});
  if (!lesson::decode_glyph_file(glyph_bytes, glyphs, error)) {
    fail_to_start(std::string(EGA_GLYPH_FILE) + ": " + error);
  }
  const std::string root = EGA_SOURCE_DIR;
  for (std::size_t i = 0; i < lessons.size(); ++i) {
    const LessonSources& source = kSources[i];
    LoadedLesson& lesson = lessons[i];
    if (!shapes::read_sprite_sources(root + "/" + source.sprite_folder, lesson.sprites, error)) {
      fail_to_start(error);
    }
    if (!source.from_folder) {
      const shapes::KnownLesson* known = shapes::find_lesson(source.name);
      if (known == nullptr) fail_to_start(std::string("no compiled lesson ") + source.name);
      lesson.table = known->lesson;
      lesson.own_rules = known->own_rules;
      continue;
    }
    if (!lesson::read_lesson_folder(root + "/lessons/" + source.name, glyphs, lesson.folder,
                                    error)) {
      fail_to_start(error);
    }
    lesson.folder_table = lesson::folder_lesson(lesson.folder, glyphs, "lesson.out", "lesson.tex");
    lesson.table = &*lesson.folder_table;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const LoadedLesson& lesson = lessons[data[0] % lessons.size()];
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
  shapes::check_rules(*lesson.table, lesson.own_rules, {}, lesson.sprites, scenes, problems);
  for (const std::string& problem : problems) check(!problem.empty());
  return 0;
}
