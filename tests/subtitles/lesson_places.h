// The place of the lesson at each of its twelve prompts, as a person reads it off the reference
// pictures of tests/fixtures/lesson: what the subtitles must follow.
#pragma once

#include <array>

#include "subtitles/places.h"

inline constexpr int kLessonPrompts = 12;

// clang-format off
inline constexpr std::array<subtitles::Place, kLessonPrompts> kPlaceAtPrompt = {
    subtitles::Place::kTitle,       // 1: the title screen
    subtitles::Place::kStage1,      // 2: the heading and the legend
    subtitles::Place::kStage2,      // 3: the partial processes; random motion
    subtitles::Place::kStage3,      // 4: the solid is added
    subtitles::Place::kStage4,      // 5: water surrounds the solid
    subtitles::Place::kStage5,      // 6: diffusion, energy taken up
    subtitles::Place::kStage6,      // 7: hydration, energy given off
    subtitles::Place::kConclusion,  // 8: the conclusion line stands
    subtitles::Place::kStage5,      // 9: diffusion again, the line gone
    subtitles::Place::kStage6,      // 10: hydration again
    subtitles::Place::kConclusion,  // 11: the line once more
    subtitles::Place::kStage7,      // 12: the conclusion caption
};
// clang-format on
