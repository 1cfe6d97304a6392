// The rules of the dissolution lesson's data beyond those that every lesson keeps (rules.h): a
// table of its own, as the lessons' table (lessons.h) pairs it with the lesson.
#pragma once

#include <span>

#include "tools/shapes/checked_lesson.h"

namespace shapes {

std::span<const LessonRule> dissolve_rules();

}  // namespace shapes
