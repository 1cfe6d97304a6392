// What the demonstration requires of a sprite file and a scene file: the legend places, the
// store's size, the runs' animation boxes, the energy indicator and its fill, XOR drawing
// without unmeant overlaps, and the balance of the ions. Each broken rule is one message that
// names the file, the scene and entry, and the rule.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lesson/lesson.h"
#include "tools/shapes/canvas.h"
#include "tools/shapes/sprite_source.h"
#include "tools/shapes/story.h"

namespace shapes {

// The names that the messages give the two files (as the user named them).
struct FileNames {
  std::string sprites = "shapes.out";
  std::string scenes = "shapes.tex";
};

// Appends a message to `problems` for every rule that the sprites and scenes break.
void check_rules(const FileNames& names, const std::vector<SpriteSource>& sprites,
                 const SceneList& scenes, std::vector<std::string>& problems);

// Appends a message, begun with `label`, for each rule that the sprite of a legend row breaks:
// `image` (nullptr when the sprite file lacks it) is there, ends inside the screen's right edge
// and above the row's name. False when it is missing.
bool check_legend_sprite(const std::string& label, const lesson::LegendRow& row,
                         const SpriteSource* image, std::vector<std::string>& problems);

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

// The rule broken by an overlap of `scene`, for the report: "entries A and B (sprites ...) ...".
std::string overlap_rule(const std::vector<Placement>& scene, const Overlap& overlap);

}  // namespace shapes
