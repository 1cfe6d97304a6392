// What the checker asks of a lesson folder beyond what every lesson's tables ask
// (lesson_rules.h): every solution it declares as a compartment neutral at every prompt,
// counting the charges of the particles it declares; and captions that stand where they are
// seen: inside their viewport, not cleared by their run's box, and a conclusion line that no
// box of its run clears.
#pragma once

#include <string>
#include <vector>

#include "lesson/folder.h"
#include "tools/shapes/sprite_source.h"
#include "tools/shapes/story.h"

namespace shapes {

// The charge of each compartment in scene s: the declared charges of the particles whose
// sprite's middle lies inside its box, in the order of the compartments.
std::vector<int> compartment_charges(const lesson::LessonFolder& folder,
                                     const std::vector<SpriteSource>& sprites,
                                     const SceneList& scenes, int s);

// Appends a message to `problems` for every compartment that is not neutral in the picture of a
// prompt (the last scene of a run followed by a prompt).
void check_folder_charges(const lesson::LessonFolder& folder,
                          const std::vector<SpriteSource>& sprites, const SceneList& scenes,
                          std::vector<std::string>& problems);

// Appends a message to `problems` for every caption text that its viewport clips, that the box
// of a run showing it clears, and every conclusion line that its run clears.
void check_folder_captions(const lesson::LessonFolder& folder, std::vector<std::string>& problems);

}  // namespace shapes
