// The run-time files of a lesson folder: its sprite pictures (DIR/sprites) and its story
// (DIR/story.txt) built into the bytes of a sprite file and a scene file, as `shapes build`
// writes them for the compiled lessons; the `lesson` program and `shapes` share it.
#pragma once

#include <string>
#include <vector>

#include "tools/shapes/sprite_source.h"
#include "tools/shapes/story.h"

namespace shapes {

struct LessonFiles {
  std::vector<SpriteSource> sprites;
  SceneList scenes;
  std::string sprite_bytes;
  std::string scene_bytes;
};

// Builds the files of the folder `dir`; false with `error` naming the file, the line and the
// problem.
bool build_lesson_files(const std::string& dir, LessonFiles& files, std::string& error);

}  // namespace shapes
