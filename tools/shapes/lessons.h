// The lessons of the lesson engine that the shapes tool builds, checks and draws, by name; the
// dissolution lesson keeps its own rules (rules.h) and is no entry here.
#pragma once

#include <string_view>

#include "lesson/lesson.h"

namespace shapes {

// The lesson called `name` ("balance", "cells"), or nullptr.
const lesson::Lesson* find_lesson(std::string_view name);

// The names of the lessons, for the messages: "balance or cells".
std::string_view lesson_names();

}  // namespace shapes
