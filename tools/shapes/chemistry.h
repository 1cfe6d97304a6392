// The chemistry that a lesson's scenes keep, read from the lesson's declarations (lesson::
// Chemistry): every run shows particles in every scene, and some run each that a legend names;
// within a run every element is conserved and every atom moves at most the largest step from one
// scene to the next; each compartment is neutral at every prompt and within one ion between; the
// electrodes take and give electrons in equal numbers; a salt's ions leave and join a crystal in
// pairs, and a solution at equilibrium keeps its count of ions.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "lesson/lesson.h"
#include "tools/shapes/checked_lesson.h"

namespace shapes {

// The atoms of a formula such as "H2O", "SO4" or "K(H2O)3", by element, added to `atoms`;
// false when it is not one.
bool count_atoms(std::string_view formula, std::map<std::string, int>& atoms);

// A particle as the messages name it: its formula and charge ("Zn2+", "SO4 2-", "Cl-", "H2O",
// "e-" for an electron), "apparatus" for nullptr.
std::string particle_name(const lesson::Particle* particle);

// Appends a message to the report of `data` for every rule of the chemistry that it breaks.
void check_chemistry(CheckedLesson& data);

}  // namespace shapes
