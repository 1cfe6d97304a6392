// The dissolution lesson "溶解过程" as a table of the lesson engine, played by its script and
// read by the shapes tool. Its data keep their own rules (tools/shapes/rules.cpp), so its
// particles are not listed for the engine's checks of a story.
#pragma once

#include "lesson/lesson.h"

namespace dissolve {

// The lesson, from its title to its last run.
const lesson::Lesson& the_lesson();

}  // namespace dissolve
