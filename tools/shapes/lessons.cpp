// The table of the lessons that the shapes tool knows.
#include "tools/shapes/lessons.h"

#include <array>

#include "balance/lesson.h"
#include "cells/lesson.h"
#include "dissolve/lesson.h"
#include "tools/shapes/dissolve_rules.h"

namespace shapes {
namespace {

const std::array<KnownLesson, 3>& known_lessons() {
  static const std::array<KnownLesson, 3> kLessons = {{
      {&dissolve::the_lesson(), dissolve_rules(), ""},
      {&balance::the_lesson(), {}, "balance"},
      {&cells::the_lesson(), {}, "cells"},
  }};
  return kLessons;
}

}  // namespace

const KnownLesson* find_lesson(std::string_view name) {
  for (const KnownLesson& each : known_lessons()) {
    if (each.lesson->name == name) return &each;
  }
  return nullptr;
}

const KnownLesson* lesson_of_sprite_file(std::string_view file) {
  for (const KnownLesson& each : known_lessons()) {
    if (file == each.lesson->sprite_file) return &each;
  }
  return nullptr;
}

std::string_view lesson_names() {
  return "dissolve, balance or cells";
}

}  // namespace shapes
