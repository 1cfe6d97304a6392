// The rules that the sprite file and the scene file of a lesson keep, one checker for every
// lesson of the series, read from the lesson's own tables (lesson/lesson.h): the store's size
// and colours, the legend's places, every placement inside the box of every run that plays it,
// no overlap of sprites drawn by XOR, the energy indicator of a lesson that draws one, the
// chemistry (chemistry.h), then the lesson's own rules (lessons.h). Each broken rule is one
// message that names the file, the scene and entry, and the rule.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "lesson/lesson.h"
#include "tools/shapes/canvas.h"
#include "tools/shapes/checked_lesson.h"
#include "tools/shapes/sprite_source.h"
#include "tools/shapes/story.h"

namespace shapes {

// Appends a message to `problems` for every rule of `lesson`, and of `own_rules`, that the
// sprites and scenes break.
void check_rules(const lesson::Lesson& lesson, std::span<const LessonRule> own_rules,
                 const FileNames& names, const std::vector<SpriteSource>& sprites,
                 const SceneList& scenes, std::vector<std::string>& problems);

// Two placements of a scene whose coloured pixels meet when the player draws them by XOR: their
// entries (from 1), how many pixels they share and the first of them in the order drawn.
struct Overlap {
  int first_entry = 0;
  int second_entry = 0;
  int pixels = 0;
  FillPoint at;
};

// The overlaps among the placements that the player draws of `scene` (the first
// kEntriesPerScene), leaving out the entries for which `left_out` holds, in the order of their
// entries; `owner` gets, for each pixel of the screen, the entry that coloured it first (0: none).
std::vector<Overlap> find_overlaps(const std::vector<Placement>& scene,
                                   const std::vector<SpriteSource>& sprites,
                                   const std::function<bool(int entry)>& left_out,
                                   std::vector<int>& owner);

}  // namespace shapes
