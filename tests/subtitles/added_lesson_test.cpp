// The places of a lesson added at run time, a lesson folder's table (lessons/neutralisation read
// by lesson/folder.cpp): named after the folder, recognised on captions drawn by the engine from
// that table, kept when the table is gone; the same lesson added again, an edited one, and the
// names refused; and its own subtitle file, whose sections lack the lesson's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lesson/folder.h"
#include "lesson/lesson.h"
#include "lesson/write_glyphs.h"
#include "platform/graphics/graph.h"
#include "subtitles/places.h"
#include "subtitles/subtitle_file.h"
#include "tests/dissolve/dissolve_test_support.h"

namespace {

namespace fs = std::filesystem;
using subtitles::Added;
using subtitles::Place;

constexpr int kCompiledPlaces = 9;                // dissolve's
constexpr int kNeutralisationPlaces = 1 + 9 + 1;  // its title, nine stages, its conclusion

const fs::path kFolder = fs::path(EGA_SOURCE_DIR) / "lessons/neutralisation";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

const lesson::GlyphFile& glyphs() {
  static const lesson::GlyphFile file = [] {
    lesson::GlyphFile decoded;
    std::string error;
    EXPECT_TRUE(lesson::decode_glyph_file(
        read_file(fs::path(EGA_DEMO_DIR) / lesson::kGlyphFileName), decoded, error))
        << error;
    return decoded;
  }();
  return file;
}

// A lesson folder read, with the engine's table of it.
struct FolderLesson {
  lesson::LessonFolder folder;
  lesson::Lesson table{};
};

std::unique_ptr<FolderLesson> read_folder(const fs::path& dir) {
  auto read = std::make_unique<FolderLesson>();
  std::string error;
  EXPECT_TRUE(lesson::read_lesson_folder(dir.string(), glyphs(), read->folder, error)) << error;
  read->table = lesson::folder_lesson(read->folder, glyphs(), "", "");
  return read;
}

subtitles::Page page_of(int page) {
  return {page_bytes(page), ega::kPageBytes};
}

std::string_view place_shown() {
  return subtitles::place_name(subtitles::place_on_screen(page_of(0), page_of(1)));
}

void draw_title(const lesson::Lesson& table) {
  for (const lesson::TitleCharacter& character : table.title) {
    lesson::write_glyphs(character.x, character.y, character.text, 4, 4, kBlack, character.colour);
  }
}

class AddedLesson : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    neutralisation_ = read_folder(kFolder);
    ASSERT_EQ(subtitles::add_lesson(neutralisation_->table), Added::kAdded);
  }
  static void TearDownTestSuite() { neutralisation_.reset(); }
  void SetUp() override {
    start_graphics();
    SetActivePage(0);
    lesson::use_glyph_table(table().glyphs);
  }
  static const lesson::Lesson& table() { return neutralisation_->table; }

  static inline std::unique_ptr<FolderLesson> neutralisation_;
};

TEST_F(AddedLesson, ItsPlacesAreNamedAfterItsFolderAndFollowTheCompiledOnes) {
  ASSERT_EQ(subtitles::place_count(), kCompiledPlaces + kNeutralisationPlaces);
  const std::vector<std::string_view> names = {
      "neutralisation: title",      "neutralisation: stage 1", "neutralisation: stage 2",
      "neutralisation: stage 3",    "neutralisation: stage 4", "neutralisation: stage 5",
      "neutralisation: stage 6",    "neutralisation: stage 7", "neutralisation: stage 8",
      "neutralisation: conclusion", "neutralisation: stage 9"};
  for (int n = 0; n < kNeutralisationPlaces; ++n) {
    const Place place = subtitles::place_at(kCompiledPlaces + n);
    EXPECT_EQ(subtitles::place_name(place), names[static_cast<std::size_t>(n)]);
    EXPECT_EQ(subtitles::lesson_of(place), "neutralisation");
    EXPECT_FALSE(subtitles::is_compiled(place));
  }
  EXPECT_EQ(subtitles::place_name(subtitles::place_at(0)), "dissolve: title");
  EXPECT_TRUE(subtitles::is_compiled(subtitles::place_at(0)));
}

// Each stage drawn alone by the engine from the folder's table, its title and its conclusion
// line over the stage it is written on are its places; a blank page is none.
TEST_F(AddedLesson, EachCaptionOfItsTableDrawnByTheEngineIsItsPlace) {
  EXPECT_EQ(place_shown(), "");
  draw_title(table());
  EXPECT_EQ(place_shown(), "neutralisation: title");
  for (const lesson::CaptionArea& area : table().caption_areas) {
    const std::string name = "neutralisation: stage " + std::to_string(area.stage);
    fill_page(0, kBlack);
    lesson::draw_caption(table(), area.stage);
    EXPECT_EQ(place_shown(), name);
  }
  // The line is written over stage 8's captions, before stage 9 comes, on the whole screen.
  fill_page(0, kBlack);
  lesson::draw_caption(table(), 8);
  SetViewPort(0, 0, ega::kScreenWidth - 1, ega::kScreenHeight - 1, true);
  lesson::write_glyphs(table().conclusion_x, table().conclusion_y, table().conclusion, 1, 1, kRed,
                       kWhite);
  EXPECT_EQ(place_shown(), "neutralisation: conclusion");
}

// The places keep their own copy: the table they were made from may go.
TEST_F(AddedLesson, ItsPlacesOutliveTheTableTheyWereAddedFrom) {
  std::unique_ptr<FolderLesson> other = read_folder(kFolder);
  EXPECT_EQ(subtitles::add_lesson(other->table), Added::kUnchanged);
  other.reset();
  draw_title(table());
  EXPECT_EQ(place_shown(), "neutralisation: title");
  EXPECT_EQ(subtitles::place_count(), kCompiledPlaces + kNeutralisationPlaces);
}

// A lesson of the name of another added before: an edited table of it replaces its places (the
// old title is no place any more, the new one is), and the lessons added after it keep theirs
// under their names, renumbered.
TEST_F(AddedLesson, AnEditedTableOfTheSameNameReplacesItsPlaces) {
  lesson::Lesson second = table();
  second.name = "second";
  ASSERT_EQ(subtitles::add_lesson(second), Added::kAdded);
  const int count = subtitles::place_count();

  std::vector<lesson::TitleCharacter> title(table().title.begin(), table().title.end());
  title[0].colour = title[0].colour == kRed ? kGreen : kRed;
  lesson::Lesson edited = table();
  edited.title = title;
  EXPECT_EQ(subtitles::add_lesson(edited), Added::kReplaced);
  EXPECT_EQ(subtitles::place_count(), count);
  EXPECT_EQ(subtitles::place_name(subtitles::place_at(kCompiledPlaces)), "second: title");
  EXPECT_EQ(subtitles::place_name(subtitles::place_at(count - 1)), "neutralisation: stage 9");
  // Both lessons show the same title; "second" still has the old one.
  draw_title(table());
  EXPECT_EQ(place_shown(), "second: title");
  fill_page(0, kBlack);
  draw_title(edited);
  EXPECT_EQ(place_shown(), "neutralisation: title");

  // Back as it was, for the other tests.
  EXPECT_EQ(subtitles::add_lesson(table()), Added::kReplaced);
  EXPECT_EQ(subtitles::place_count(), count);
}

TEST_F(AddedLesson, TheNameOfACompiledLessonOrNoNameIsRefused) {
  const int count = subtitles::place_count();
  lesson::Lesson renamed = table();
  renamed.name = "dissolve";
  EXPECT_EQ(subtitles::add_lesson(renamed), Added::kNameTaken);
  renamed.name = "";
  EXPECT_EQ(subtitles::add_lesson(renamed), Added::kNoName);
  EXPECT_EQ(subtitles::place_count(), count);
  EXPECT_EQ(subtitles::lesson_of(*subtitles::place_named("dissolve: title")), "dissolve");
}

// The folder's own subtitle file gives every place of the lesson, its sections named without
// the lesson's name; the series' file still reads without them, and the lines of both are
// found by place.
TEST_F(AddedLesson, ItsOwnSubtitleFileGivesItsPlaces) {
  std::string error;
  std::optional<subtitles::Subtitles> read = subtitles::read_subtitles(
      read_file(fs::path(EGA_SOURCE_DIR) / "data/subtitles/en.txt"), error);
  ASSERT_TRUE(read.has_value()) << error;
  ASSERT_TRUE(subtitles::read_lesson_subtitles(read_file(kFolder / "subtitles/en.txt"),
                                               "neutralisation", *read, error))
      << error;
  EXPECT_EQ(read->of(*subtitles::place_named("neutralisation: title")),
            std::vector<std::string>{"Acid-Base Neutralisation"});
  EXPECT_EQ(read->of(*subtitles::place_named("dissolve: title")),
            std::vector<std::string>{"The Process of Dissolving"});
  for (int n = 0; n < subtitles::place_count(); ++n) {
    if (subtitles::lesson_of(subtitles::place_at(n)) == "second") continue;
    EXPECT_FALSE(read->of(subtitles::place_at(n)).empty())
        << subtitles::place_name(subtitles::place_at(n));
  }
}

// Every lesson folder of lessons/, its places added as the window adds them (dissolve's are the
// compiled lesson's): each of its subtitle files gives every place of its lesson.
TEST_F(AddedLesson, EveryLessonFoldersSubtitleFilesGiveEveryPlaceOfItsLesson) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(EGA_SOURCE_DIR) / "lessons")) {
    SCOPED_TRACE(entry.path().string());
    const std::unique_ptr<FolderLesson> read = read_folder(entry.path());
    const Added added = subtitles::add_lesson(read->table);
    EXPECT_TRUE(added == Added::kAdded || added == Added::kUnchanged ||
                (added == Added::kNameTaken && read->folder.name == "dissolve"));
    EXPECT_TRUE(fs::exists(entry.path() / "subtitles/en.txt")) << "English comes first";
    for (const auto& file : fs::directory_iterator(entry.path() / "subtitles")) {
      std::string error;
      subtitles::Subtitles subtitles;
      EXPECT_TRUE(subtitles::read_lesson_subtitles(read_file(file.path()), read->folder.name,
                                                   subtitles, error))
          << file.path() << ": " << error;
      ++files;
    }
  }
  EXPECT_GE(files, 4);
}

// A file of the lesson's places, each with one line, `extra` appended; `prefix` before each
// section's name.
std::string lesson_file(const std::string& extra = "", const std::string& prefix = "") {
  std::string text;
  for (int n = 0; n < subtitles::place_count(); ++n) {
    const Place place = subtitles::place_at(n);
    if (subtitles::lesson_of(place) != "neutralisation") continue;
    const std::string name(subtitles::place_name(place).substr(sizeof "neutralisation: " - 1));
    text += "[" + prefix + name + "]\nline of " + name + "\n";
  }
  return text + extra;
}

TEST_F(AddedLesson, ItsSubtitleFileIsRefusedWithAMessageAndNothingLost) {
  const std::string places =
      "[title], [stage 1], [stage 2], [stage 3], [stage 4], [stage 5], [stage 6], [stage 7], "
      "[stage 8], [conclusion], [stage 9]";
  struct Case {
    const char* what;
    std::string text;
    std::string lesson;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a section named as the series' file names it", lesson_file("", "neutralisation: "),
       "neutralisation",
       "line 1: unknown place [neutralisation: title]; the places of the lesson are " + places},
      {"a place it lacks", lesson_file("[stage 10]\nx\n"), "neutralisation",
       "line 23: unknown place [stage 10]; the places of the lesson are " + places},
      {"a place missing", lesson_file().substr(0, lesson_file().find("[stage 9]")),
       "neutralisation", "no section [stage 9]; every place of the lesson needs its subtitle"},
      {"a place twice", lesson_file("[stage 3]\nagain\n"), "neutralisation",
       "line 23: [stage 3] again; each place has one section"},
      {"a lesson never added", lesson_file(), "acids",
       "no lesson 'acids' has places to give "
       "subtitles"},
      {"no lesson's name", "[title]\nx\n", "", "no lesson '' has places to give subtitles"},
  };
  std::string error;
  std::optional<subtitles::Subtitles> read = subtitles::read_subtitles(
      read_file(fs::path(EGA_SOURCE_DIR) / "data/subtitles/en.txt"), error);
  ASSERT_TRUE(read.has_value()) << error;
  ASSERT_TRUE(subtitles::read_lesson_subtitles(lesson_file(), "neutralisation", *read, error));
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(subtitles::read_lesson_subtitles(row.text, row.lesson, *read, error));
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(read->of(*subtitles::place_named("neutralisation: stage 9")),
              std::vector<std::string>{"line of stage 9"});
  }
  // The series' file names only the compiled lessons' places.
  EXPECT_FALSE(
      subtitles::read_subtitles(read_file(fs::path(EGA_SOURCE_DIR) / "data/subtitles/en.txt") +
                                    "[neutralisation: title]\nx\n",
                                error)
          .has_value());
  EXPECT_TRUE(error.find("unknown place [neutralisation: title]") != std::string::npos) << error;
}

}  // namespace
