// places_seed DISPLAY OUT.rle: writes the two pages of a display file (the one on view first) as
// a seed of the subtitle places fuzz target, run-length coded as that target reads its input:
// pairs of bytes, a colour, then how many more pixels of it follow. scripts/make-fuzz-seeds runs
// it at the lessons' prompts.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/posix/display_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: places_seed DISPLAY OUT.rle\n", stderr);
    return 2;
  }
  std::string error;
  const ega::Display display = ega::Display::open(argv[1], ega::DisplayRole::kTool, error);
  if (!display) {
    std::fprintf(stderr, "places_seed: %s\n", error.c_str());
    return 1;
  }
  const ega::DisplayMemory& memory = display.memory();
  const int visible = memory.header.visible_page & 1;
  std::string coded;
  for (const int page : {visible, 1 - visible}) {
    const std::uint8_t* pixels = memory.pages[page];
    for (std::size_t at = 0; at < ega::kPageBytes;) {
      std::size_t run = 1;
      while (run < 256 && at + run < ega::kPageBytes && pixels[at + run] == pixels[at]) ++run;
      coded += static_cast<char>(pixels[at]);
      coded += static_cast<char>(run - 1);
      at += run;
    }
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(coded.data(), static_cast<std::streamsize>(coded.size()));
  if (!out) {
    std::fprintf(stderr, "places_seed: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
