// The scene loader: how the text reader's end tests, integer reads and line skips turn every
// layout of a scene file into scenes.
#include "lesson/scenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/console.h"
#include "tests/dissolve/dissolve_test_support.h"

using namespace lesson;

namespace {

// One expected entry in file order. The fields are 16 bits wide, so a case can state the value
// left after an oversized number is cut down.
struct Group {
  std::int16_t x, y, sprite;
};

// `scene_count` is stated apart from `scenes` because empty lines count too: 65 bare line ends
// give a count of 60 and no filled entry.
struct SceneCase {
  const char* name;
  std::string file;
  int scene_count;
  std::vector<std::vector<Group>> scenes;  // scenes 1, 2, ...; every later scene is empty
};

// Repeats a line with its own line end, so the caller decides whether each copy closes a scene.
std::string lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// Group g is written as "g 0 1 ". The space after the last number is taken as its separator, which
// leaves a following CR to end the line.
std::string groups(int count) {
  std::string text;
  for (int g = 1; g <= count; ++g) text += std::to_string(g) + " 0 1 ";
  return text;
}

// The entries that `groups` describes, so a case can ask for fewer than it wrote: 36 written, 35
// expected.
std::vector<Group> numbered_groups(int count) {
  std::vector<Group> result;
  for (int g = 1; g <= count; ++g) result.push_back({static_cast<std::int16_t>(g), 0, 1});
  return result;
}

// Numbers keep their low 16 bits as a signed value: 70000 - 65536 = 4464, and 65535 becomes -1. In
// the seventy-line case the last ten lines hold no valid number, so reading them as entries would
// fail instead of passing unnoticed.
std::vector<SceneCase> scene_cases() {
  return {
      {"EmptyFile", "", 0, {}},
      {"OneLineWithoutLineEnd", "5 6 7 ", 1, {{{5, 6, 7}}}},
      {"OneLineWithoutLastSpace", "5 6 7", 1, {{{5, 6, 7}}}},
      {"TwoLines", "1 2 3 \r\n4 5 6 7 8 9 \r\n", 2, {{{1, 2, 3}}, {{4, 5, 6}, {7, 8, 9}}}},
      {"EmptyLineBetween", "1 2 3 \r\n\r\n4 5 6 \r\n", 3, {{{1, 2, 3}}, {}, {{4, 5, 6}}}},
      {"EmptyLinesAtTheEnd", "1 2 3 \r\n\r\n\r\n", 3, {{{1, 2, 3}}, {}, {}}},
      {"SeventyLinesKeepSixty", lines(60, "1 2 3 \r\n") + lines(10, "x,y \r\n"), 60,
       std::vector<std::vector<Group>>(60, {{1, 2, 3}})},
      {"EmptyLinesUpToSixty", lines(65, "\r\n"), 60, {}},
      {"LeadingSpaces", "   1 2 3 \r\n  4 5 6 \r\n", 2, {{{1, 2, 3}}, {{4, 5, 6}}}},
      // The CR is taken as the separator of the 3: the next line joins the same scene.
      {"NoSpaceBeforeLineEndJoinsLines", "1 2 3\r\n4 5 6 \r\n", 1, {{{1, 2, 3}, {4, 5, 6}}}},
      {"TwoSpacesBeforeLineEndJoinLines", "1 2 3  \r\n4 5 6 \r\n", 1, {{{1, 2, 3}, {4, 5, 6}}}},
      {"LineFeedAloneEndsNoLine", "1 2 3 \n4 5 6 \n7 8 9 ", 1, {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}},
      {"Signs", "+5 -6 +7 \r\n", 1, {{{5, -6, 7}}}},
      {"LowSixteenBitsKept", "70000 -70000 65535 \r\n", 1, {{{4464, -4464, -1}}}},
      {"EndMarkerEndsTheFile",
       "1 2 3 \r\n\x1a"
       "4 5 6 \r\n",
       1,
       {{{1, 2, 3}}}},
      {"TabsSeparate", "1\t2\t3\t\r\n", 1, {{{1, 2, 3}}}},
      // The 36th group is read and dropped, and the next line is still the next scene.
      {"ThirtySixGroupsKeepThirtyFive",
       groups(36) + "\r\n7 8 9 \r\n",
       2,
       {numbered_groups(35), {{7, 8, 9}}}},
  };
}

// GoogleTest finds this by argument type and prints the name in place of the raw bytes of the
// case.
void PrintTo(const SceneCase& c, std::ostream* os) {
  *os << c.name;
}

class LoadScenes : public testing::TestWithParam<SceneCase> {};

TEST_P(LoadScenes, FillsTheScenesThatTheLinesDescribe) {
  const SceneCase& c = GetParam();
  WorkingFolder folder;
  write_file("shapes.tex", c.file);
  // The scenes and their count are globals that outlive a case, so entries from an earlier one
  // must not pass for loaded ones.
  reset_scenes();
  load_scenes();
  EXPECT_EQ(scene_count, c.scene_count);
  for (int s = 1; s <= kSceneCount; ++s) {
    // Scenes are numbered from 1 and the vector from 0. A scene past the end of the list is
    // expected empty, just like one listed as {}.
    const std::vector<Group> expected =
        s <= static_cast<int>(c.scenes.size()) ? c.scenes[s - 1] : std::vector<Group>{};
    // Every slot is visited, so an entry too many fails as surely as a missing one.
    for (int e = 1; e <= kSceneEntries; ++e) {
      const SceneEntry& entry = scene_entry(s, e);
      if (e <= static_cast<int>(expected.size())) {
        const Group& g = expected[e - 1];
        ASSERT_EQ(entry.state, kFilledEntry) << "scene " << s << " entry " << e;
        ASSERT_EQ(entry.x, g.x) << "scene " << s << " entry " << e;
        ASSERT_EQ(entry.y, g.y) << "scene " << s << " entry " << e;
        ASSERT_EQ(entry.sprite, g.sprite) << "scene " << s << " entry " << e;
      } else {
        ASSERT_EQ(entry.state, kEmptyEntry) << "scene " << s << " entry " << e;
        // An empty entry carries the marker in its sprite field as well; its position is left
        // unchecked.
        ASSERT_EQ(entry.sprite, kEmptyEntry) << "scene " << s << " entry " << e;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LoadScenes, testing::ValuesIn(scene_cases()),
                         [](const testing::TestParamInfo<SceneCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(ResetScenes, EmptiesEveryEntryAndTheCount) {
  // The last and the first entry are filled, so a reset that stops short at either end shows.
  scene_entry(60, 35) = {1, 2, 3, kFilledEntry};
  scene_entry(1, 1) = {4, 5, 6, kFilledEntry};
  scene_count = 9;
  reset_scenes();
  EXPECT_EQ(scene_count, 0);
  for (int s = 1; s <= kSceneCount; ++s) {
    for (int e = 1; e <= kSceneEntries; ++e) {
      ASSERT_EQ(scene_entry(s, e).state, kEmptyEntry);
      ASSERT_EQ(scene_entry(s, e).sprite, kEmptyEntry);
    }
  }
}

// Failures end the program with the runtime error as exit code (the report itself is checked
// on the built program).
TEST(LoadScenesFailure, MissingFileIsError2AndNumberJoinedToACommaIsError106) {
  WorkingFolder folder;
  reset_scenes();
  // EXPECT_EXIT runs the call in a child process, so the exit leaves this test running to try the
  // second file.
  EXPECT_EXIT(load_scenes(), testing::ExitedWithCode(kErrorFileNotFound), "");
  write_file("shapes.tex", "10 20 3 \r\n30,40 5 \r\n");
  EXPECT_EXIT(load_scenes(), testing::ExitedWithCode(kErrorInvalidNumber), "");
}

}  // namespace
