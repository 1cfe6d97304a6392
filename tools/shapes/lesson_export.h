// Writing a compiled lesson's table (lesson/lesson.h) as a lesson folder: lesson.txt in the
// grammar of lesson/folder.cpp, with copies of its sprite pictures, its story and its English
// subtitles. Any compiled table can be written once its apparatus, which the table holds as
// code, is given here as drawing commands; the tests check that the folder written for
// `dissolve` is the one committed and plays frame for frame as the program does.
#pragma once

#include <string>

#include "lesson/glyph_file.h"
#include "lesson/lesson.h"

namespace shapes {

// Where the compiled lesson's readable sources lie.
struct ExportSources {
  std::string sprites;    // the folder of NN-name.txt pictures
  std::string story;      // its story.txt
  std::string subtitles;  // the series' data/subtitles/en.txt
};

// The drawing commands of the apparatus of the compiled lesson `name`, or empty when they have
// not been written yet.
std::string apparatus_commands(std::string_view name);

// Writes the folder `dir` (made if missing, its files replaced); false with `error` naming the
// problem, such as a text that the format cannot say.
bool export_lesson(const lesson::Lesson& table, const lesson::GlyphFile& glyphs,
                   const ExportSources& sources, const std::string& dir, std::string& error);

}  // namespace shapes
