// The dissolution-equilibrium lesson "溶解平衡": its table for the lesson engine, read by the
// program and by the shapes tool, which checks the lesson's data against it.
#pragma once

#include "lesson/lesson.h"

namespace balance {

inline constexpr char kSpriteFileName[] = "balance.out";
inline constexpr char kSceneFileName[] = "balance.tex";

// The lesson, from its title to its last run.
const lesson::Lesson& the_lesson();

}  // namespace balance
