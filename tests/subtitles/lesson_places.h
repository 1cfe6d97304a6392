// The place of each lesson of the series at each of its prompts, as a person reads it off the
// lesson's reference pictures in tests/fixtures: what the subtitles must follow.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "subtitles/places.h"

struct LessonPrompts {
  const char* program;
  // The place at prompt n (from 1), without the lesson's name.
  std::vector<std::string_view> places;

  int prompts() const { return static_cast<int>(places.size()); }
  // The place at prompt n, as the subtitles name it; kNone for a name that is no place.
  subtitles::Place at(int n) const {
    const std::string name = std::string(program) + ": " + std::string(places[n - 1]);
    return subtitles::place_named(name).value_or(subtitles::Place::kNone);
  }
};

// clang-format off
inline const LessonPrompts kDissolvePrompts = {"dissolve", {
    "title",       // 1: the title screen
    "stage 1",     // 2: the heading and the legend
    "stage 2",     // 3: the partial processes; random motion
    "stage 3",     // 4: the solid is added
    "stage 4",     // 5: water surrounds the solid
    "stage 5",     // 6: diffusion, energy taken up
    "stage 6",     // 7: hydration, energy given off
    "conclusion",  // 8: the conclusion line stands
    "stage 5",     // 9: diffusion again, the line gone
    "stage 6",     // 10: hydration again
    "conclusion",  // 11: the line once more
    "stage 7",     // 12: the conclusion caption
}};

inline const LessonPrompts kCellsPrompts = {"cells", {
    "title",       // 1: the title screen
    "stage 1",     // 2: the zinc-copper cell, its legend
    "stage 2",     // 3: zinc is oxidised at the negative electrode
    "stage 3",     // 4: electrons through the lamp; copper deposited at the positive electrode
    "stage 4",     // 5: the ions of the salt bridge
    "stage 5",     // 6: chemical energy to electrical
    "stage 6",     // 7: the electrolysis of copper chloride, its legend
    "stage 7",     // 8: copper at the cathode
    "stage 8",     // 9: chlorine at the anode
    "stage 9",     // 10: electrical energy to chemical
    "conclusion",  // 11: the conclusion line stands
    "stage 10",    // 12: the conclusion caption
}};

inline const LessonPrompts kBalancePrompts = {"balance", {
    "title",       // 1: the title screen
    "stage 1",     // 2: the crystal in water, the legend
    "stage 2",     // 3: ions leave the crystal
    "stage 3",     // 4: some come back, fewer than leave
    "stage 4",     // 5: saturated, a dynamic equilibrium
    "stage 5",     // 6: more solid changes nothing
    "stage 6",     // 7: warmed, more dissolves
    "conclusion",  // 8: the conclusion line stands
    "stage 7",     // 9: the conclusion caption
}};
// A lesson folder's (lessons/neutralisation), once its places are added (subtitles::add_lesson).
inline const LessonPrompts kNeutralisationPrompts = {"neutralisation", {
    "title",       // 1: the title screen
    "stage 1",     // 2: the acid and the burette, the legend
    "stage 2",     // 3: the ions of hydrochloric acid
    "stage 3",     // 4: the first drop
    "stage 4",     // 5: H+ and OH- form water, heat
    "stage 5",     // 6: the second drop
    "stage 5",     // 7: the third, under the same captions
    "stage 6",     // 8: the end point
    "stage 7",     // 9: one drop more: pink
    "stage 8",     // 10: the spectators
    "conclusion",  // 11: the conclusion line stands
    "stage 9",     // 12: the conclusion caption
}};
// clang-format on
