// Building a lesson folder's sprite file and scene file in memory.
#include "tools/shapes/lesson_build.h"

#include "lesson/folder.h"
#include "tools/shapes/shape_files.h"

namespace shapes {

bool build_lesson_files(const std::string& dir, LessonFiles& files, std::string& error) {
  files = {};
  if (!read_sprite_sources(dir + "/" + lesson::kSpriteFolderName, files.sprites, error) ||
      !build_scenes(dir + "/" + lesson::kStoryFileName, files.sprites, files.scenes, error)) {
    return false;
  }
  files.sprite_bytes = encode_sprite_file(files.sprites);
  files.scene_bytes = encode_scene_file(files.scenes);
  return true;
}

}  // namespace shapes
