// The demonstration's script: the title, the loading of the sprites and scenes, the thirteen
// runs of its table with their conclusion lines and prompts, and the closing, as the lesson
// engine plays every lesson of the series.
#include "dissolve/script.h"

#include "dissolve/lesson.h"

namespace dissolve {

void run_demonstration() {
  lesson::run_lesson(the_lesson());
}

}  // namespace dissolve
