// The compiled lessons that the shapes tool builds, checks and draws by name, each with its table
// (lesson/lesson.h), whose rules every lesson keeps, and the rules of its own; and the lessons of
// the series that are lesson folders, which those commands send to the folder's commands.
#pragma once

#include <span>
#include <string_view>

#include "lesson/lesson.h"
#include "tools/shapes/checked_lesson.h"

namespace shapes {

struct KnownLesson {
  const lesson::Lesson* lesson;
  std::span<const LessonRule> own_rules;
};

// The compiled lesson called `name` ("dissolve"), or nullptr.
const KnownLesson* find_lesson(std::string_view name);

// The names of the compiled lessons, for the messages: "dissolve".
std::string_view lesson_names();

// A lesson of the series written as a folder of the source tree, which once had a compiled
// table, sprite file and scene file of its own.
struct FolderLesson {
  std::string_view name;         // "cells"
  std::string_view folder;       // "lessons/cells"
  std::string_view sprite_file;  // "cells.out", the name its sprite file was built under
};

// The folder lesson called `name`, or whose sprite file was called `name` ("cells.out"), or
// nullptr.
const FolderLesson* find_folder_lesson(std::string_view name);

}  // namespace shapes
