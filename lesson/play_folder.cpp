// The `lesson` program: plays the lesson folder given as its one argument with the lesson
// engine, or a lesson packed as one file by `shapes pack` (folder_player.h). It reads the driver
// from the current folder, as the other programs read their files, and the glyph file
// "GB2312.FNT" there too, but for a pack that carries the glyphs of its own texts.
#include <cstdio>
#include <string>

#include "lesson/folder_player.h"
#include "platform/runtime/console.h"

namespace {

constexpr int kExitUsage = 64;  // no folder, or more than one argument

constexpr char kUsage[] =
    "usage: lesson DIR | FILE\n"
    "Plays the lesson folder DIR (lesson.txt, sprites/, story.txt; see docs/authoring.md), or\n"
    "the lesson FILE that `shapes pack DIR FILE` packed.\n"
    "Run it in the demo folder, which holds EGAVGA.BGI, TRIP.CHR and GB2312.FNT.\n";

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
  start_platform();
  static lesson::ReadyLesson ready;
  if (!lesson::make_lesson_ready(argv[1], lesson::PackGlyphs::kOrCurrentFolder, ready)) {
    end_program(lesson::kExitNoLesson);
  }
  lesson::run_lesson(ready.table);
  end_program(0);
}
