// The subtitle file reader: what it takes, what it refuses and how it says so; and the real
// subtitle files of data/subtitles, each a line for every place of the compiled lesson and no
// line for a place that does not exist. (The lesson folders' own files: added_lesson_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "subtitles/subtitle_file.h"
#include "tests/subtitles/lesson_places.h"
#include "tests/support/temp_dir.h"

namespace {

using subtitles::Place;

// A file with one line for every place, `extra` appended.
std::string complete_file(const std::string& extra = "") {
  std::string text;
  for (int n = 0; n < subtitles::place_count(); ++n) {
    const Place place = subtitles::place_at(n);
    const std::string name(subtitles::place_name(place));
    text.append("[").append(name).append("]\n");
    text.append("line of ").append(name).append("\n");
  }
  return text + extra;
}

// The same with the title section left out, to put another in front.
std::string file_without_title() {
  const std::string text = complete_file();
  return text.substr(text.find("[dissolve: stage 1]"));
}

TEST(SubtitleFile, ReadsEveryPlaceWithItsLinesInOrder) {
  std::string error;
  const auto read = subtitles::read_subtitles(
      "# a comment\r\n\n[ dissolve: title ]\r\n  The Process   \r\nsecond line\n\n" +
          file_without_title(),
      error);
  ASSERT_TRUE(read.has_value()) << error;
  EXPECT_EQ(read->of(subtitles::place_at(0)),
            (std::vector<std::string>{"The Process", "second line"}));
  EXPECT_EQ(read->of(*subtitles::place_named("dissolve: stage 7")),
            (std::vector<std::string>{"line of dissolve: stage 7"}));
  EXPECT_TRUE(read->of(Place::kNone).empty());
}

// A file saved with a byte-order mark in front (as some editors of UTF-8 text do) reads as the
// same file without it.
TEST(SubtitleFile, SkipsAByteOrderMarkAtTheStart) {
  std::string error;
  const auto read = subtitles::read_subtitles("\xEF\xBB\xBF" + complete_file(), error);
  ASSERT_TRUE(read.has_value()) << error;
  EXPECT_EQ(read->of(subtitles::place_at(0)),
            (std::vector<std::string>{"line of dissolve: title"}));
}

struct Malformed {
  const char* name;
  std::string text;
  std::string error;
};

void PrintTo(const Malformed& row, std::ostream* out) {
  *out << row.name;
}

class SubtitleFileRefuses : public testing::TestWithParam<Malformed> {};

TEST_P(SubtitleFileRefuses, WithAMessageNamingTheLine) {
  std::string error;
  EXPECT_FALSE(subtitles::read_subtitles(GetParam().text, error).has_value());
  EXPECT_EQ(error, GetParam().error);
}

const std::string kPlacesOfDissolve =
    "[dissolve: title], [dissolve: stage 1], [dissolve: stage 2], [dissolve: stage 3], "
    "[dissolve: stage 4], [dissolve: stage 5], [dissolve: stage 6], [dissolve: conclusion], "
    "[dissolve: stage 7]";

// The line after the complete file.
const std::string kLineAfter = std::to_string(2 * 9 + 1);

INSTANTIATE_TEST_SUITE_P(
    Cases, SubtitleFileRefuses,
    testing::Values(
        Malformed{"TextBeforeAPlace", "# x\nhello\n" + complete_file(),
                  "line 2: a subtitle line before the first [place]"},
        Malformed{"UnknownPlace", complete_file("[dissolve: stage 8]\nx\n"),
                  "line " + kLineAfter +
                      ": unknown place [dissolve: stage 8]; the places of "
                      "dissolve are " +
                      kPlacesOfDissolve},
        Malformed{"UnknownLesson", complete_file("[stage 1]\nx\n"),
                  "line " + kLineAfter +
                      ": unknown place [stage 1]; a place is named after its "
                      "lesson (dissolve), such as [dissolve: stage 1]"},
        Malformed{"RepeatedPlace", complete_file("[dissolve: stage 3]\nagain\n"),
                  "line " + kLineAfter + ": [dissolve: stage 3] again; each place has one section"},
        Malformed{"MissingPlace",
                  complete_file().substr(0, complete_file().find("[dissolve: stage 7]")),
                  "no section [dissolve: stage 7]; every place of the lessons needs its subtitle"},
        // The lesson folders' places are theirs: the series' file names none of them.
        Malformed{"PlaceOfALessonFolder", complete_file("[cells: stage 3]\nx\n"),
                  "line " + kLineAfter +
                      ": unknown place [cells: stage 3]; a place is named after its "
                      "lesson (dissolve), such as [dissolve: stage 1]"},
        Malformed{"PlaceWithoutLines",
                  "[dissolve: title]\n# only a comment\n" + file_without_title(),
                  "[dissolve: title] has no lines"},
        Malformed{"UnpairedEmphasis", "[dissolve: title]\n*x\n" + file_without_title(),
                  "line 2: an unpaired '*' (emphasis is marked *like this*)"},
        Malformed{"NotUtf8", complete_file("\xC3("), "not UTF-8 text"},
        Malformed{"CutShortUtf8", complete_file("\xE2\x82"), "not UTF-8 text"},
        Malformed{"OverlongUtf8", complete_file("\xC0\xAF"), "not UTF-8 text"},
        Malformed{"Surrogate", complete_file("\xED\xA0\x80"), "not UTF-8 text"},
        Malformed{"TooLong", complete_file(std::string(subtitles::kMaxSubtitleFileBytes, '#')),
                  "longer than 65536 bytes"}),
    [](const testing::TestParamInfo<Malformed>& test) { return test.param.name; });

TEST(SubtitleFile, SplitsALineIntoPlainAndEmphasisedPieces) {
  const auto spans = subtitles::split_emphasis("a *b c* d**");
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].text, "a ");
  EXPECT_FALSE(spans[0].emphasised);
  EXPECT_EQ(spans[1].text, "b c");
  EXPECT_TRUE(spans[1].emphasised);
  EXPECT_EQ(spans[2].text, " d");
  EXPECT_FALSE(spans[2].emphasised);
  EXPECT_TRUE(subtitles::split_emphasis("").empty());
}

TEST(SubtitlePlaces, NamesGoBothWays) {
  ASSERT_EQ(subtitles::place_count(), 9);  // dissolve's: no lesson folder is added here
  for (int n = 0; n < subtitles::place_count(); ++n) {
    const Place place = subtitles::place_at(n);
    EXPECT_EQ(subtitles::place_named(subtitles::place_name(place)), place);
  }
  EXPECT_EQ(subtitles::place_name(Place::kNone), "");
  EXPECT_FALSE(subtitles::place_named("").has_value());
  EXPECT_FALSE(subtitles::place_named("dissolve: stage 0").has_value());
  EXPECT_FALSE(subtitles::place_named("stage 1").has_value());
  EXPECT_EQ(subtitles::place_name(subtitles::place_at(subtitles::place_count())), "");
}

// Every subtitle file of the project: it reads, so every place of every lesson has its lines and
// no section names a place a lesson lacks; and every place has a prompt that shows it, so no
// line is unused.
TEST(SubtitleFiles, GiveALineForEveryPlaceOfTheLessonAndNoOther) {
  const std::filesystem::path folder = std::filesystem::path(EGA_SOURCE_DIR) / "data/subtitles";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".txt") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    std::string error;
    const auto read = subtitles::read_subtitles(read_file(entry.path()), error);
    ASSERT_TRUE(read.has_value()) << error;
    for (int n = 0; n < subtitles::place_count(); ++n) {
      for (const std::string& line : read->of(subtitles::place_at(n))) {
        EXPECT_FALSE(subtitles::split_emphasis(line).empty()) << line;
      }
    }
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "en.txt")) << "English comes first";
  EXPECT_GE(files, 1);
  std::set<Place> shown;
  for (int n = 1; n <= kDissolvePrompts.prompts(); ++n) shown.insert(kDissolvePrompts.at(n));
  EXPECT_FALSE(shown.contains(Place::kNone)) << "a prompt's place that the lessons lack";
  EXPECT_EQ(shown.size(), static_cast<std::size_t>(subtitles::place_count()))
      << "a place of the subtitle files that no prompt of a lesson shows";
}

}  // namespace
