// The tables of the lessons that the shapes tool knows by name.
#include "tools/shapes/lessons.h"

#include "dissolve/lesson.h"
#include "tools/shapes/dissolve_rules.h"

namespace shapes {
namespace {

// Finds lessons by name: a compiled one with its table and rules, or a folder one by its name or
// its sprite file's name, with null for an unknown name.
constexpr FolderLesson kFolderLessons[] = {
    {"cells", "lessons/cells", "cells.out"},
    {"balance", "lessons/balance", "balance.out"},
};

}  // namespace

const KnownLesson* find_lesson(std::string_view name) {
  // Static, so the pointer returned stays valid after the call.
  static const KnownLesson kDissolve = {&dissolve::the_lesson(), dissolve_rules()};
  return name == kDissolve.lesson->name ? &kDissolve : nullptr;
}

std::string_view lesson_names() {
  return "dissolve";
}

const FolderLesson* find_folder_lesson(std::string_view name) {
  for (const FolderLesson& each : kFolderLessons) {
    if (name == each.name || name == each.sprite_file) return &each;
  }
  return nullptr;
}

}  // namespace shapes
