// The demonstration's script: the dissolution lesson played by the lesson engine, from the
// opening of the graphics mode to CloseGraph.
#pragma once

#include "lesson/frames.h"

namespace dissolve {

using lesson::open_graphics;

// Runs the whole demonstration, from the opening to CloseGraph.
void run_demonstration();

}  // namespace dissolve
