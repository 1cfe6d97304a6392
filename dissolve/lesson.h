// The dissolution lesson "溶解过程" as a table of the lesson engine, played by its script and
// read by the shapes tool, which checks its data against it (and against the lesson's own rules,
// tools/shapes/dissolve_rules.cpp).
#pragma once

#include "lesson/lesson.h"

namespace dissolve {

// Sprite numbers of data/sprites, as the legend and the shapes tool's rules name them.
inline constexpr int kChlorideSprite = 2;
inline constexpr int kSodiumSprite = 3;
inline constexpr int kWaterSprite = 5;  // the water molecule facing south

// The lesson, from its title to its last run.
const lesson::Lesson& the_lesson();

}  // namespace dissolve
