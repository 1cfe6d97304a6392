// What the checker asks of a lesson folder beyond what every lesson's tables ask (rules.h, with
// the chemistry of its particles and compartments, chemistry.h): captions that stand where they
// are seen: inside their viewport, not cleared by their run's box, and a conclusion line that no
// box of its run clears.
#pragma once

#include <string>
#include <vector>

#include "lesson/folder.h"

namespace shapes {

// Appends a message to `problems` for every caption text that its viewport clips, that the box
// of a run showing it clears, and every conclusion line that its run clears.
void check_folder_captions(const lesson::LessonFolder& folder, std::vector<std::string>& problems);

}  // namespace shapes
