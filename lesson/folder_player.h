// A lesson folder, or a lesson packed as one file by `shapes pack`, made ready for the lesson
// engine: the pack unpacked into a private temporary folder, the glyphs of its texts read, its
// lesson.txt read and its sprites and story built into the run-time files the engine loads. The
// `lesson` program plays what it is given so; the page's lessons module plays a packed lesson so
// from its in-memory file system.
#pragma once

#include <string>

#include "lesson/folder.h"
#include "lesson/glyph_file.h"
#include "lesson/lesson.h"

namespace lesson {

// The exit code of a folder, a pack or a glyph file that does not read as a lesson.
inline constexpr int kExitNoLesson = 65;

// Where a pack's glyphs come from when it holds none (a pack of version 1): from the glyph file
// of every character in the current folder, or nowhere, where there is none (the page).
enum class PackGlyphs { kOrCurrentFolder, kOnlyThePacks };

// A lesson ready to play: its table points into the rest, so the whole lives as long as the
// lesson plays.
struct ReadyLesson {
  std::string folder;  // the folder read: the one given, or where the pack was unpacked
  GlyphFile glyphs;
  LessonFolder lesson;
  Lesson table;
};

// True when `path` names a file, taken as a packed lesson (a folder is read as one).
bool is_packed_lesson(const std::string& path);

// Makes the lesson folder or packed lesson at `path` ready. A folder's glyphs are the current
// folder's "GB2312.FNT", a pack's its own (else as `pack_glyphs` says). False, with what is
// wrong written through the console, when it does not read; a missing or damaged glyph file of
// the current folder ends the program as load_glyph_file does. NOTE: call start_platform first;
// the temporary folder is removed once the engine has read its files, or at the program's end.
bool make_lesson_ready(const std::string& path, PackGlyphs pack_glyphs, ReadyLesson& ready);

}  // namespace lesson
