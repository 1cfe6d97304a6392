// What a lesson of the lesson engine (lesson/lesson.h) requires of its sprite file and scene
// file, read from the lesson's own tables: the store's size, the legend's places, every
// placement inside the box of every run that plays it, no overlap of sprites drawn by XOR, and
// a story that keeps to the chemistry: within a run every element is conserved from scene to
// scene and no particle moves more than a short way.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lesson/lesson.h"
#include "tools/shapes/rules.h"
#include "tools/shapes/sprite_source.h"
#include "tools/shapes/story.h"

namespace shapes {

// The atoms of a formula such as "H2O" or "SO4", by element; false when it is not one.
bool count_atoms(std::string_view formula, std::map<std::string, int>& atoms);

// Appends a message to `problems` for every rule of `lesson` that the files break.
void check_lesson_rules(const lesson::Lesson& lesson, const FileNames& names,
                        const std::vector<SpriteSource>& sprites, const SceneList& scenes,
                        std::vector<std::string>& problems);

}  // namespace shapes
