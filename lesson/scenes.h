// A lesson's scene table: 60 scenes of up to 35 sprite placements each, filled once at start
// from the lesson's scene file ("shapes.tex" of the dissolution lesson unless another is named)
// and then only read by the frame player (frames.h). The file format is documented at the top
// of scenes.cpp.
#pragma once

#include <array>
#include <cstdint>

namespace lesson {

inline constexpr int kSceneCount = 60;
inline constexpr int kSceneEntries = 35;
inline constexpr char kSceneFileName[] = "shapes.tex";

// Values of SceneEntry::state.
inline constexpr std::int16_t kEmptyEntry = -1;  // no placement; the scene ends here
inline constexpr std::int16_t kFilledEntry = 1;

// One placement: sprite slot `sprite` drawn with its top-left corner at screen pixel (x, y).
struct SceneEntry {
  std::int16_t x;
  std::int16_t y;
  std::int16_t sprite;
  std::int16_t state;
};

// Entry e (1 to 35) of a scene is element e - 1; scene s (1 to 60) of the table is element
// s - 1. NOTE: use scene_entry for the numbering of the scene file.
using Scene = std::array<SceneEntry, kSceneEntries>;
using SceneTable = std::array<Scene, kSceneCount>;

extern SceneTable scene_table;
// The number of scene lines read so far, 0 to 60.
extern std::int16_t scene_count;

// Entry e of scene s, both counted from 1. NOTE: s in 1..60 and e in 1..35.
SceneEntry& scene_entry(int s, int e);

// Empties every entry of every scene (state and sprite -1; x and y untouched) and sets
// scene_count to 0.
void reset_scenes();

// Reads the scene file into the table, line k into scene scene_count + k, at most up to scene
// 60; groups beyond the 35th of a scene are read and dropped. A missing file (2) or a run that
// is no integer (106) ends the program with the runtime error report.
void load_scenes(const char* file_name = kSceneFileName);

}  // namespace lesson
