// The `lesson` program: plays the lesson folder given as its one argument with the lesson
// engine, or a lesson packed as one file by `shapes pack` (unpacked into its temporary folder). It
// reads the glyph file "GB2312.FNT" and the driver from the current folder, as the other programs
// read their files, and the folder's lesson.txt, sprites and story from DIR; the sprites and story
// are built into a sprite file and a scene file in a private temporary folder, which the engine's
// loaders read and which is removed when the program ends.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lesson/folder.h"
#include "lesson/lesson_pack.h"
#include "platform/runtime/console.h"
#include "tools/shapes/lesson_build.h"

namespace {

constexpr int kExitUsage = 64;     // no folder, or more than one argument
constexpr int kExitNoLesson = 65;  // the folder, or the glyph file, cannot be read as a lesson

constexpr char kUsage[] =
    "usage: lesson DIR | FILE\n"
    "Plays the lesson folder DIR (lesson.txt, sprites/, story.txt; see docs/authoring.md), or\n"
    "the lesson FILE that `shapes pack DIR FILE` packed.\n"
    "Run it in the demo folder, which holds EGAVGA.BGI, TRIP.CHR and GB2312.FNT.\n";

std::string temporary_folder;

void remove_temporary_folder() {
  if (temporary_folder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(temporary_folder, ignored);
  temporary_folder.clear();
}

// Makes the private folder of the run-time files, removed when the program ends; false with a
// message written.
bool make_temporary_folder() {
  if (!temporary_folder.empty()) return true;
  std::string pattern = (std::filesystem::temp_directory_path() / "lesson-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    write_line("lesson: no temporary folder can be made for the lesson's run-time files");
    return false;
  }
  temporary_folder = pattern;
  std::atexit(remove_temporary_folder);
  return true;
}

// Unpacks the packed lesson `file` into the private folder and names that folder in `dir`;
// false with a message written.
bool unpack(const std::string& file, std::string& dir) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    write_line(file + ": cannot be read");
    return false;
  }
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::vector<lesson::PackedFile> files;
  std::string error;
  if (!lesson::decode_pack(bytes, files, error)) {
    write_line(file + ": " + error);
    return false;
  }
  if (!make_temporary_folder()) return false;
  // Named after the pack, so that messages about its lesson.txt name the lesson.
  dir = temporary_folder + "/" + std::filesystem::path(file).stem().string();
  std::filesystem::create_directory(dir);
  if (!lesson::write_folder_files(dir, files, error)) {
    write_line("lesson: " + error);
    return false;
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
    std::ofstream out(path, std::ios::binary);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    out.close();
    if (!out) {
      write_line("lesson: " + path + ": cannot be written");
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  std::string dir = argv[1];
  start_platform();
  std::error_code ignored;
  if (std::filesystem::is_regular_file(dir, ignored) && !unpack(argv[1], dir)) {
    end_program(kExitNoLesson);
  }
  static lesson::GlyphFile glyphs;
  lesson::load_glyph_file(glyphs, kExitNoLesson);
  static lesson::LessonFolder folder;
  static shapes::LessonFiles files;
  std::string error;
  if (!lesson::read_lesson_folder(dir, glyphs, folder, error) ||
      !shapes::build_lesson_files(dir, files, error)) {
    write_line(error);
    end_program(kExitNoLesson);
  }
  std::string sprite_file;
  std::string scene_file;
  if (!write_run_time_files(files, sprite_file, scene_file)) end_program(kExitNoLesson);
  lesson::Lesson table =
      lesson::folder_lesson(folder, glyphs, sprite_file.c_str(), scene_file.c_str());
  table.data_loaded = remove_temporary_folder;
  lesson::run_lesson(table);
  end_program(0);
}
