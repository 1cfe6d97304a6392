// The lessons of the series in one module for the page, which names the lesson to run as the
// program's argument: dissolve, run exactly as its own program's main runs it; cells or balance,
// the lesson folders of choices 2 and 3, packed at build time and embedded (/NAME.lesson); or
// "pack FILE", a lesson file opened on the page and written into the module's in-memory files.
// A pack is played by the engine of the `lesson` program with the glyphs it carries. One module
// instead of several keeps the page's single file small, since every module carries the whole
// machine.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "dissolve/script.h"
#include "lesson/folder_player.h"
#include "lesson/lesson.h"
#include "lesson/text_file.h"
#include "platform/runtime/console.h"
#include "subtitles/places.h"
#include "subtitles/subtitle_file.h"
#include "web/subtitles_interface.h"

namespace {

// The lesson of a lesson file followed by the page's subtitle bar: its places added to the
// series', and its subtitle files kept, since the folder it was unpacked into goes once the
// engine has read it. A lesson of the name of the compiled dissolve is not followed.
void follow_for_subtitles(const lesson::ReadyLesson& ready) {
  const subtitles::Added added = subtitles::add_lesson(ready.table);
  if (added == subtitles::Added::kNameTaken || added == subtitles::Added::kNoName) return;
  std::map<std::string, std::string> files;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(ready.folder) / "subtitles", failed)) {
    const std::string language = entry.path().stem().string();
    std::string text;
    if (entry.path().extension() == ".txt" && subtitles::is_language_name(language) &&
        lesson::read_whole_file(entry.path().string(), text)) {
      files.emplace(language, std::move(text));
    }
  }
  follow_lesson_subtitles(std::string(ready.table.name), std::move(files));
}

// Plays the packed lesson `file`, followed by the subtitle bar when `follow`; ends the program.
[[noreturn]] void play_pack(const std::string& file, bool follow) {
  static lesson::ReadyLesson ready;
  if (!lesson::make_lesson_ready(file, lesson::PackGlyphs::kOnlyThePacks, ready)) {
    end_program(lesson::kExitNoLesson);
  }
  if (follow) follow_for_subtitles(ready);
  lesson::run_lesson(ready.table);
  end_program(0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view lesson = argc > 1 ? argv[1] : "dissolve";
  start_platform();
  if (lesson == "pack" && argc == 3) play_pack(argv[2], true);
  // The series' lesson folders, followed as any lesson file is: their places and their own
  // subtitles come with their packs.
  if (lesson == "cells" || lesson == "balance") {
    play_pack("/" + std::string(lesson) + ".lesson", true);
  }
  dissolve::run_demonstration();
  end_program(0);
}
