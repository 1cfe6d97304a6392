// ega-monitor: the window on the emulated display. Reads its options and runs the window;
// `ega monitor` starts it.
#include <cstdio>
#include <cstring>

#include "monitor/window.h"

namespace {

// Turns the command line into a MonitorOptions and hands it to run_monitor, whose result becomes
// the exit status. Arguments are read once from left to right, each either setting a field of the
// options or ending the program before a window is asked for. Asking for help ends with status 0
// and the text on standard output; an argument that cannot be used ends with status 2, with its
// message and the same text on standard error.
constexpr const char* kUsage =
    "usage: ega monitor [--integer] [--square] [--fullscreen] [--subtitles LANG]\n"
    "                   [--lesson DIR]... [--no-presenter-keys]\n"
    "\n"
    "Shows the emulated display (the file named by EGA_DISPLAY) in a window and passes the\n"
    "window's keys to the display's keyboard.\n"
    "\n"
    "  --integer     show at whole multiples of 640 x 480 (of 640 x 350 with --square) only\n"
    "                (F9 toggles)\n"
    "  --square      square pixels, 640 x 350, instead of the screen's 4:3 (F8 toggles)\n"
    "  --fullscreen  start in full screen (F11 or Alt+Enter toggles)\n"
    "  --subtitles LANG\n"
    "                the lesson's captions in LANG (en: English) in a bar under the picture\n"
    "                (F7 toggles; without this option F7 shows English)\n"
    "  --lesson DIR  the bar follows the lesson folder DIR too (its lesson.txt, read with the\n"
    "                glyph file GB2312.FNT of the series' run-time files) and shows its own\n"
    "                DIR/subtitles/LANG.txt there; may be given more than once. The bar always\n"
    "                follows lessons/cells and lessons/balance of the run-time files; a folder\n"
    "                that cannot be read is named and left out\n"
    "  --no-presenter-keys\n"
    "                the presenter's keys go to the program as themselves: PageDown, Right,\n"
    "                Down and Space instead of giving Enter, PageUp and Left instead of back,\n"
    "                Home and F5 instead of restart, B and . instead of blank\n"
    "  --latency-log FILE\n"
    "                writes FILE, a line for each page flip shown: its number and the\n"
    "                microseconds from the program's flip to the picture presented\n"
    "  --help        this text\n"
    "\n"
    "F12 writes a screenshot, ega-screenshot-DATE-TIME.png at 4:3 and the same name ending in\n"
    "-640x350.png as the raw picture (-640xHEIGHT.png with the subtitle bar under the pictures\n"
    "while it is on), into $XDG_PICTURES_DIR if that is a folder, else into the current folder;\n"
    "the title bar and the badge show where. Ctrl+Pause or Ctrl+Scroll Lock is Ctrl-Break.\n"
    "\n"
    "The machine's controls: Pause (or Alt+Pause) pauses and resumes, and while paused any key\n"
    "or click resumes without reaching the program; Ctrl+F10 one frame while paused; Ctrl+F11\n"
    "slower, Ctrl+F12 faster (1/4, 1/2, 1, 2, 4, 8, no pauses); Ctrl+F9 stops the program (the\n"
    "launcher shows the menu again); Ctrl+F5 starts and ends a recording,\n"
    "ega-recording-DATE-TIME.mp4 beside the screenshots; Ctrl+F1 lists the keys over the\n"
    "picture (Esc closes it, and leaves fullscreen). A click on the Enter button that the lesson\n"
    "draws gives Enter. The presenter's keys: PageDown, Right, Down, Space give Enter (none\n"
    "while one waits); PageUp and Left go back one prompt, Home, F5 and Shift+F5 to the lesson's\n"
    "title (the picture on view stays until the prompt's is ready); B and . blank the picture\n"
    "(the lesson pauses) and show it again. A badge in the picture's corner says paused,\n"
    "blank, the speed when it is not 1, recording, and names a screenshot just taken.\n";

}  // namespace

// The loop starts at 1 because argv[0] is the program's own name. With no arguments it does not
// run, and run_monitor gets the options as MonitorOptions sets them by default.
int main(int argc, char** argv) {
  ega::MonitorOptions options;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // Help ends the run at once, so what follows it is not looked at, but a wrong argument before
    // it has already returned 2.
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argument, "--integer") == 0) {
      options.view.integer = true;
    } else if (std::strcmp(argument, "--square") == 0) {
      options.view.square = true;
    } else if (std::strcmp(argument, "--fullscreen") == 0) {
      options.fullscreen = true;
    } else if (std::strcmp(argument, "--subtitles") == 0) {
      // The value has to be there before it is read: with argc 2 and the option at i = 1, i + 1
      // equals argc and there is nothing to take.
      if (i + 1 == argc) {
        std::fprintf(stderr, "ega monitor: --subtitles needs a language, such as en\n%s", kUsage);
        return 2;
      }
      // Moving i on keeps the loop from reading the value as an option: for "--subtitles en" at 1
      // and 2, i becomes 2 here and the loop goes on at 3. Given twice, the last language counts.
      options.subtitles = argv[++i];
    } else if (std::strcmp(argument, "--lesson") == 0) {
      if (i + 1 == argc) {
        std::fprintf(stderr, "ega monitor: --lesson needs a lesson folder\n%s", kUsage);
        return 2;
      }
      // Folders add up in the order given, where a repeated --subtitles replaces the value before
      // it.
      options.lesson_folders.emplace_back(argv[++i]);
    } else if (std::strcmp(argument, "--no-presenter-keys") == 0) {
      options.presenter_keys = false;
    } else if (std::strcmp(argument, "--latency-log") == 0 && i + 1 < argc) {
      // Without a value after it the condition above is false, so the last branch reports the
      // option as unknown.
      options.latency_log = argv[++i];
    } else {
      std::fprintf(stderr, "ega monitor: unknown option '%s'\n%s", argument, kUsage);
      return 2;
    }
  }
  // Reached only when every argument was understood.
  return ega::run_monitor(options);
}
