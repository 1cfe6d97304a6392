// The demonstration's own code at work on a pair of data files: its loaders read them and its
// frame player's pieces draw their scenes, on a scratch display of our own (a display file in a
// new temporary folder, with the driver file copied from the demo folder), so a user's display
// is never touched.
#pragma once

#include <string>
#include <vector>

#include "lesson/lesson.h"
#include "tools/shapes/sprite_source.h"
#include "tools/shapes/story.h"

namespace shapes {

// Loads the two files with the program's load_sprites, reset_scenes and load_scenes and appends
// a message to `problems` wherever the sprite store or the scene table differs from `sprites`
// and `scenes`, what the files mean. NOTE: the loaders end the process on a malformed file;
// pass only files whose layout has been checked. Call at most once per process.
void compare_with_program(const std::string& sprite_path, const std::string& scene_path,
                          const std::vector<SpriteSource>& sprites, const SceneList& scenes,
                          std::vector<std::string>& problems);

// Loads the two files as the program does and draws each of the 60 scenes as the frame player
// of `lesson` does (sprites by XOR, then the energy indicator where its runs draw it, then the
// apparatus), numbered, side by side on one picture, written as the PNG `output`. False with
// `error` naming the problem. Call at most once per process.
bool draw_contact_sheet(const std::string& sprite_path, const std::string& scene_path,
                        const std::string& output, const lesson::Lesson& lesson,
                        std::string& error);

}  // namespace shapes
