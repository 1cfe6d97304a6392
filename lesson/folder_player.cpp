// Making a lesson folder or a packed lesson ready for the engine (see folder_player.h).
#include "lesson/folder_player.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "lesson/lesson_pack.h"
#include "lesson/text_file.h"
#include "platform/runtime/console.h"
#include "tools/shapes/lesson_build.h"

namespace lesson {
namespace {

std::string temporary_folder;

void remove_temporary_folder() {
  if (temporary_folder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(temporary_folder, ignored);
  temporary_folder.clear();
}

// Makes the private folder of the unpacked lesson and its run-time files, removed when the
// program ends; false with a message written.
bool make_temporary_folder() {
  if (!temporary_folder.empty()) return true;
  std::error_code failure;
  std::string pattern = (std::filesystem::temp_directory_path(failure) / "lesson-XXXXXX").string();
  if (failure || mkdtemp(pattern.data()) == nullptr) {
    write_line("lesson: no temporary folder can be made for the lesson's run-time files");
    return false;
  }
  temporary_folder = pattern;
  std::atexit(remove_temporary_folder);
  return true;
}

// Unpacks the packed lesson `file` into the private folder and names that folder in `dir`;
// `glyphs` gets the bytes of the glyph file it holds, if any. False with a message written.
bool unpack(const std::string& file, std::string& dir, std::optional<std::string>& glyphs) {
  std::string bytes;
  if (!read_whole_file(file, bytes)) {
    write_line(file + ": cannot be read");
    return false;
  }
  std::vector<PackedFile> files;
  std::string error;
  if (!decode_pack(bytes, files, error)) {
    write_line(file + ": " + error);
    return false;
  }
  if (!make_temporary_folder()) return false;
  // Named after the pack, so that messages about its lesson.txt name the lesson.
  dir = temporary_folder + "/" + std::filesystem::path(file).stem().string();
  std::error_code ignored;
  std::filesystem::create_directory(dir, ignored);
  if (!write_folder_files(dir, files, error)) {
    write_line("lesson: " + error);
    return false;
  }
  for (PackedFile& packed : files) {
    if (packed.path == kGlyphFileName) glyphs = std::move(packed.contents);
  }
  return true;
}

// Writes the built files into the private folder; false with a message written.
bool write_run_time_files(const shapes::LessonFiles& files, std::string& sprite_file,
                          std::string& scene_file) {
  if (!make_temporary_folder()) return false;
  sprite_file = temporary_folder + "/lesson.out";
  scene_file = temporary_folder + "/lesson.tex";
  for (const auto& [path, bytes] :
       {std::pair{sprite_file, &files.sprite_bytes}, std::pair{scene_file, &files.scene_bytes}}) {
    if (!write_whole_file(path, *bytes)) {
      write_line("lesson: " + path + ": cannot be written");
      return false;
    }
  }
  return true;
}

}  // namespace

bool is_packed_lesson(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

bool make_lesson_ready(const std::string& path, PackGlyphs pack_glyphs, ReadyLesson& ready) {
  ready.folder = path;
  std::optional<std::string> packed_glyphs;
  std::string error;
  if (is_packed_lesson(path)) {
    if (!unpack(path, ready.folder, packed_glyphs)) return false;
    if (!packed_glyphs && pack_glyphs == PackGlyphs::kOnlyThePacks) {
      write_line(path +
                 ": the pack holds no glyphs of its texts (it was packed by an older "
                 "shapes): pack the lesson again with `shapes pack`");
      return false;
    }
  }
  if (!packed_glyphs) {
    load_glyph_file(ready.glyphs, kExitNoLesson);
  } else if (!decode_glyph_file(*packed_glyphs, ready.glyphs, error)) {
    write_line(path + ": " + kGlyphFileName + ": " + error);
    return false;
  }
  shapes::LessonFiles files;
  if (!read_lesson_folder(ready.folder, ready.glyphs, ready.lesson, error) ||
      !shapes::build_lesson_files(ready.folder, files, error)) {
    // A pack's files are named inside the pack, not in the private folder it was unpacked into.
    if (ready.folder != path && error.starts_with(ready.folder + "/")) {
      error = path + ": " + error.substr(ready.folder.size() + 1);
    }
    write_line(error);
    return false;
  }
  // Named by the table for as long as the lesson plays.
  static std::string sprite_file;
  static std::string scene_file;
  if (!write_run_time_files(files, sprite_file, scene_file)) return false;
  ready.table = folder_lesson(ready.lesson, ready.glyphs, sprite_file.c_str(), scene_file.c_str());
  ready.table.data_loaded = remove_temporary_folder;
  return true;
}

}  // namespace lesson
