// The table of the lessons that the shapes tool knows.
#include "tools/shapes/lessons.h"

#include "balance/lesson.h"
#include "cells/lesson.h"

namespace shapes {

const lesson::Lesson* find_lesson(std::string_view name) {
  for (const lesson::Lesson* each : {&balance::the_lesson(), &cells::the_lesson()}) {
    if (each->name == name) return each;
  }
  return nullptr;
}

std::string_view lesson_names() {
  return "balance or cells";
}

}  // namespace shapes
