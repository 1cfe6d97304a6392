// The lessons of the series that the shapes tool builds, checks and draws, by name: each with
// its table (lesson/lesson.h), whose rules every lesson keeps, and the rules of its own.
#pragma once

#include <span>
#include <string_view>

#include "lesson/lesson.h"
#include "tools/shapes/checked_lesson.h"

namespace shapes {

struct KnownLesson {
  const lesson::Lesson* lesson;
  std::span<const LessonRule> own_rules;
  // Where its sources are, below the data folder: "" for the dissolution lesson's own, at the
  // top, else a folder of the lesson's name.
  std::string_view data_folder;
};

// The lesson called `name` ("dissolve", "balance", "cells"), or nullptr.
const KnownLesson* find_lesson(std::string_view name);

// The lesson whose sprite file is called `file` ("shapes.out", "balance.out"), or nullptr.
const KnownLesson* lesson_of_sprite_file(std::string_view file);

// The names of the lessons, for the messages: "dissolve, balance or cells".
std::string_view lesson_names();

}  // namespace shapes
