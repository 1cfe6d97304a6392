// The story of the demonstration as a readable description (data/scenes/story.txt): actors
// (ions, water molecules and invisible reference points) with keyframes, shells of water round
// ions, and the thermometer's levels. Turned into the 60 scenes of placements that the scene
// file holds. The language is documented at the top of story.cpp.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "lesson/frames.h"
#include "lesson/scenes.h"
#include "tools/shapes/sprite_source.h"

namespace shapes {

inline constexpr int kScenes = lesson::kSceneCount;             // scenes of the scene table
inline constexpr int kEntriesPerScene = lesson::kSceneEntries;  // placements a scene holds
// The energy indicator: the story's thermometer and level stand in these entries of a scene.
using lesson::kIndicatorEntry;

// One placement: sprite `sprite` with its top-left corner at screen pixel (x, y).
struct Placement {
  int x = 0;
  int y = 0;
  int sprite = 0;
};

// Scene s (1 to 60) is element s - 1; entry e of a scene is element e - 1.
using SceneList = std::array<std::vector<Placement>, kScenes>;

// Reads the story at `path` and places its actors with the sprites given; false with `error`
// naming the file, the line or scene and the problem. A story that is missing, a folder, cannot
// be read, is empty or holds no actor is refused: the lesson would play no particle.
bool build_scenes(const std::string& path, const std::vector<SpriteSource>& sprites,
                  SceneList& scenes, std::string& error);

}  // namespace shapes
