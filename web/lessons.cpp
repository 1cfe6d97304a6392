// The lessons of the series in one module for the page, which names the lesson to run as the
// program's argument: dissolve, run exactly as its own program's main runs it; cells or balance,
// the lesson folders of choices 2 and 3, packed at build time and embedded (/NAME.lesson); or
// "pack FILE", a lesson file opened on the page and written into the module's in-memory files.
// A pack is played by the engine of the `lesson` program with the glyphs it carries. One module
// instead of several keeps the page's single file small, since every module carries the whole
// machine.
#include <string>
#include <string_view>

#include "dissolve/script.h"
#include "lesson/folder_player.h"
#include "lesson/lesson.h"
#include "platform/runtime/console.h"

namespace {

// Plays the packed lesson `file`; ends the program.
[[noreturn]] void play_pack(const std::string& file) {
  static lesson::ReadyLesson ready;
  if (!lesson::make_lesson_ready(file, lesson::PackGlyphs::kOnlyThePacks, ready)) {
    end_program(lesson::kExitNoLesson);
  }
  lesson::run_lesson(ready.table);
  end_program(0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view lesson = argc > 1 ? argv[1] : "dissolve";
  start_platform();
  if (lesson == "pack" && argc == 3) play_pack(argv[2]);
  if (lesson == "cells" || lesson == "balance") play_pack("/" + std::string(lesson) + ".lesson");
  dissolve::run_demonstration();
  end_program(0);
}
