// Fuzz target: the subtitle places reader (subtitles/places.cpp) on arbitrary display pages, as
// the window and the page run it at every change of the picture. The input is two pages of
// colour numbers, run-length coded as pairs of bytes (a colour, then how many more pixels of it
// follow), so that the seeds are real screens of the lessons and a mutation changes a stroke of
// a caption rather than noise (scripts/make-fuzz-seeds writes them). The places are dissolve's
// and those of the series' lesson folders, cells and balance, added as the window adds them.
// Whatever the pages hold, the answer is no place or one of the lessons' places, each page
// order is answered, and a page of the wrong size shows nothing.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lesson/folder.h"
#include "platform/machine/display.h"
#include "subtitles/places.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The two pages of the input, each pixel taken as the adapter takes it (its low four bits); what
// the input leaves out is 0. Kept from one input to the next, and untraced: decoding is the
// harness's, not the code under test.
std::array<std::vector<std::uint8_t>, 2> pages = {std::vector<std::uint8_t>(ega::kPageBytes),
                                                  std::vector<std::uint8_t>(ega::kPageBytes)};

EGA_FUZZ_UNTRACED void decode(const std::uint8_t* data, std::size_t size) {
  std::size_t page = 0;
  std::size_t filled = 0;
  for (std::size_t at = 0; at + 1 < size && page < pages.size(); at += 2) {
    std::size_t run = std::size_t{data[at + 1]} + 1;
    while (run > 0 && page < pages.size()) {
      const std::size_t here = std::min(run, ega::kPageBytes - filled);
      std::memset(pages[page].data() + filled, data[at] & 0x0F, here);
      filled += here;
      run -= here;
      if (filled == ega::kPageBytes) {
        ++page;
        filled = 0;
      }
    }
  }
  for (; page < pages.size(); ++page, filled = 0) {
    std::memset(pages[page].data() + filled, 0, ega::kPageBytes - filled);
  }
}

bool is_place(subtitles::Place place) {
  return place == subtitles::Place::kNone ||
         (subtitles::place_index(place) >= 0 &&
          subtitles::place_index(place) < subtitles::place_count());
}

}  // namespace

// Adds the places of lessons/cells and lessons/balance, read with the build's glyph file.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lesson::GlyphFile glyphs;
  std::ifstream in(std::filesystem::path(EGA_DEMO_DIR) / lesson::kGlyphFileName, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::string error;
  check(lesson::decode_glyph_file(bytes, glyphs, error));
  for (const char* name : {"cells", "balance"}) {
    lesson::LessonFolder folder;
    const std::filesystem::path dir = std::filesystem::path(EGA_SOURCE_DIR) / "lessons" / name;
    check(lesson::read_lesson_folder(dir.string(), glyphs, folder, error));
    check(subtitles::add_lesson(lesson::folder_lesson(folder, glyphs, "", "")) ==
          subtitles::Added::kAdded);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  decode(data, size);
  const subtitles::Page first(pages[0]);
  const subtitles::Page second(pages[1]);
  check(is_place(subtitles::place_on_screen(first, second)));
  check(is_place(subtitles::place_on_screen(second, first)));
  // A page cut short (as a host with a damaged display might hand over) shows nothing.
  check(subtitles::place_on_screen(first.first(size % ega::kPageBytes), second) ==
        subtitles::Place::kNone);
  return 0;
}
