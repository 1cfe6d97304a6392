// The lessons of the series written as folders (lessons/cells and lessons/balance of the demo
// folder), read as the window reads them and their places added, for the tests that follow
// them: their places are those of no compiled lesson.
#pragma once

#include <vector>

#include "lesson/lesson.h"

// The tables of the series' lesson folders, their places added (once, at the first call); they
// live as long as the test.
const std::vector<const lesson::Lesson*>& series_lesson_folders();
