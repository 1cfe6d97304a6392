// The series' lesson folders for the tests; see series_lessons.h.
#include "tests/subtitles/series_lessons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "lesson/folder.h"
#include "subtitles/places.h"

namespace {

namespace fs = std::filesystem;

// Decodes the glyph file, then reads two lesson folders, builds a table from each and registers
// its places with the subtitles. The glyphs come first because reading a folder and building its
// table both take them. One static object keeps the results for later callers.
struct SeriesLessons {
  lesson::GlyphFile glyphs;
  std::vector<std::unique_ptr<lesson::LessonFolder>> folders;
  std::vector<std::unique_ptr<lesson::Lesson>> tables;
  std::vector<const lesson::Lesson*> lessons;
};

SeriesLessons read_series_lessons() {
  SeriesLessons read;
  std::ifstream in(fs::path(EGA_DEMO_DIR) / lesson::kGlyphFileName, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::string error;
  EXPECT_TRUE(lesson::decode_glyph_file(bytes, read.glyphs, error)) << error;
  for (const char* name : {"cells", "balance"}) {
    auto& folder = read.folders.emplace_back(std::make_unique<lesson::LessonFolder>());
    const fs::path dir = fs::path(EGA_DEMO_DIR) / "lessons" / name;
    EXPECT_TRUE(lesson::read_lesson_folder(dir.string(), read.glyphs, *folder, error)) << error;
    // Held on the heap, so the address stored in `lessons` stays good when `tables` grows or the
    // struct is moved.
    auto& table = read.tables.emplace_back(
        std::make_unique<lesson::Lesson>(lesson::folder_lesson(*folder, read.glyphs, "", "")));
    EXPECT_EQ(subtitles::add_lesson(*table), subtitles::Added::kAdded) << name;
    read.lessons.push_back(table.get());
  }
  return read;
}

}  // namespace

const std::vector<const lesson::Lesson*>& series_lesson_folders() {
  // Later calls skip the reading, so each table is added once and a failed EXPECT is reported only
  // in the test that called first.
  static const SeriesLessons read = read_series_lessons();
  return read.lessons;
}
