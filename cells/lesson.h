// The lesson on galvanic and electrolytic cells "原电池与电解池": its table for the lesson
// engine, read by the program and by the shapes tool, which checks the lesson's data against it.
#pragma once

#include "lesson/lesson.h"

namespace cells {

inline constexpr char kSpriteFileName[] = "cells.out";
inline constexpr char kSceneFileName[] = "cells.tex";

// The lesson, from its title to its last run.
const lesson::Lesson& the_lesson();

}  // namespace cells
