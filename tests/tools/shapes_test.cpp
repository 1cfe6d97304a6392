// The `shapes` command: `check` on the built data files and on small malformed fixtures, `sheet`
// drawn from the demo folder, and the pieces under them: the scene file's layout, the sprite
// file's column order, and the errors of the story and of the sprite pictures.
//
// The fixtures in tests/fixtures/shapes: small.out holds seven tiny sprites (1 a black pixel, 2
// and 3 the legend's ions, 5 the legend's water, 6 a white frame, 7 a closed white square), and
// indicator.tex puts a water into scenes 1 to 31, the two ions beside it from scene 7 on (where
// the lesson drops its crystal in), and 26 black pixels (waters too, for the lesson), the frame
// and the square into every scene from 32 to 57: together a pair that keeps every rule. Each
// file of malformed/ breaks one rule of that pair: legend-too-wide.out (sprite 2 is 61 pixels
// wide), leaking-outline.out (sprite 7's outline has a gap), outside-box.tex (scene 14 places
// the water above its run's box), joined-line.tex (line 3 lacks the space after its last
// integer), lost-ion.tex (scene 8 keeps only one of the two ions of scene 7), overlap.tex (scene
// 14 places the chloride ion over the sodium ion).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/png.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tools/shapes/shape_files.h"
#include "tools/shapes/sprite_source.h"
#include "tools/shapes/story.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

const std::string kShapes = std::string(EGA_BINARY_DIR) + "/shapes";
const fs::path kFixtures = fs::path(EGA_FIXTURES) / "shapes";
const fs::path kDemo = EGA_DEMO_DIR;

// Runs `shapes` with `arguments`, standard input empty.
ChildResult run_shapes(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{kShapes};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return run_to_end(argv, {.input = ChildInput::kNull, .output = ChildOutput::kSeparate});
}

class ShapesCommand : public testing::Test {
 protected:
  void SetUp() override { folder_ = make_temp_dir("shapes-test"); }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  ChildResult shapes(const std::vector<std::string>& arguments) { return run_shapes(arguments); }
  fs::path folder_;
};

std::string fixture(const std::string& name) {
  return (kFixtures / name).string();
}

// Pairs that keep every rule, the build's own data files and a small well-formed pair: the
// check says so in one line.
TEST_F(ShapesCommand, CheckPassesOnGoodPairs) {
  const struct {
    fs::path sprites, scenes;
    int sprite_count;
  } pairs[] = {
      {kDemo / "shapes.out", kDemo / "shapes.tex", 18},
      {kFixtures / "small.out", kFixtures / "indicator.tex", 7},
  };
  for (const auto& pair : pairs) {
    const std::string sprites = pair.sprites.string();
    const std::string scenes = pair.scenes.string();
    const ChildResult run = shapes({"check", sprites, scenes});
    EXPECT_EQ(run.exit_code, 0) << scenes << ": " << run.out << run.err;
    EXPECT_EQ(run.out, "shapes check: " + sprites + " (" + std::to_string(pair.sprite_count) +
                           " sprites) and " + scenes +
                           " (60 scenes) keep every rule of the lesson dissolve and load as its "
                           "program loads them\n");
  }
}

struct BrokenPair {
  const char* sprites;
  const char* scenes;
  const char* message;  // one whole line of the report, after the file's path
};

void PrintTo(const BrokenPair& pair, std::ostream* out) {
  *out << pair.sprites << " with " << pair.scenes;
}

class ShapesCheckReports : public ShapesCommand, public testing::WithParamInterface<BrokenPair> {};

TEST_P(ShapesCheckReports, TheBrokenRuleWithFileSceneAndEntry) {
  const BrokenPair& pair = GetParam();
  const ChildResult run = shapes({"check", fixture(pair.sprites), fixture(pair.scenes)});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_THAT(run.out, HasSubstr(kFixtures.string() + "/" + pair.message + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    MalformedFixtures, ShapesCheckReports,
    testing::Values(
        BrokenPair{"malformed/legend-too-wide.out", "indicator.tex",
                   "malformed/legend-too-wide.out: sprite 2 (Cl- of the legend) is 61 px wide "
                   "at x 580 and crosses the right edge"},
        BrokenPair{
            "small.out", "malformed/outside-box.tex",
            "malformed/outside-box.tex: scene 14, entry 1: sprite 5 is 5 x 2 px at (300, 140) and "
            "leaves the box (0, 151)-(639, 349) of the run 14..20, so it would leave a "
            "trail"},
        BrokenPair{"malformed/leaking-outline.out", "indicator.tex",
                   "indicator.tex: scene 32, entry 28: sprite 7 has no closed white outline "
                   "round its pixel (2, 2): the fill leaks out at its pixel (4, 2)"},
        BrokenPair{"small.out", "malformed/overlap.tex",
                   "malformed/overlap.tex: scene 14: entries 2 and 3 (sprites 2 and 3) overlap in "
                   "8 coloured pixels from (171, 200), which XOR drawing would mix"},
        BrokenPair{"small.out", "malformed/lost-ion.tex",
                   "malformed/lost-ion.tex: scene 8: 0 atoms of Na where scene 7 has 1: within a "
                   "run every element is conserved"},
        BrokenPair{
            "small.out", "malformed/joined-line.tex",
            "malformed/joined-line.tex: line 3: integer 3 is not followed by a space, so the line "
            "would join the next"}));

TEST_F(ShapesCommand, UsageErrorsAndHelp) {
  EXPECT_EQ(shapes({}).exit_code, 2);
  const ChildResult unknown = shapes({"frob"});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_THAT(unknown.err, testing::StartsWith("shapes: unknown command 'frob'\n"));
  const ChildResult unknown_option = shapes({"build", "--frob"});
  EXPECT_EQ(unknown_option.exit_code, 2);
  EXPECT_THAT(unknown_option.err, HasSubstr("unknown or incomplete option '--frob'"));
  EXPECT_EQ(shapes({"check", fixture("small.out")}).exit_code, 2);
  for (const char* command : {"build", "check", "sheet"}) {
    const ChildResult run = shapes({command, "--help"});
    EXPECT_EQ(run.exit_code, 0) << command;
    EXPECT_THAT(run.out, HasSubstr(std::string("usage: shapes ") + command));
  }
}

TEST_F(ShapesCommand, CheckNamesAFileThatCannotBeReadAndWhy) {
  const ChildResult missing = shapes({"check", fixture("missing.out"), fixture("indicator.tex")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_THAT(missing.err, HasSubstr("missing.out: cannot be read: No such file or directory\n"));
  const ChildResult folder = shapes({"check", fixture("small.out"), folder_.string()});
  EXPECT_EQ(folder.exit_code, 1);
  EXPECT_THAT(folder.err, HasSubstr(folder_.string() + ": cannot be read: Is a directory\n"));
}

TEST_F(ShapesCommand, SheetDrawsTheSixtyScenesAtHalfSizeWithTheBeaker) {
  const fs::path sheet = folder_ / "sheet.png";
  const ChildResult run = shapes(
      {"sheet", sheet.string(), (kDemo / "shapes.out").string(), (kDemo / "shapes.tex").string()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const ega::Picture png = ega::read_png(sheet).value_or(ega::Picture{});
  // Six columns and ten rows of 320 x 175 tiles, 6 pixels of grey round and between them.
  ASSERT_EQ(png.width, 6 * 320 + 7 * 6);
  ASSERT_EQ(png.height, 10 * 175 + 11 * 6);
  EXPECT_EQ(png.at(0, 0), 0x606060u);
  // The beaker's left wall, x = 50 on the screen, averages with the black x = 51 beside it.
  for (const int scene : {1, 31, 60}) {
    const int left = 6 + (scene - 1) % 6 * (320 + 6);
    const int top = 6 + (scene - 1) / 6 * (175 + 6);
    EXPECT_EQ(png.at(left + 25, top + 100), 0x7F7F7Fu) << "scene " << scene;
    EXPECT_EQ(png.at(left + 24, top + 100), 0x000000u) << "scene " << scene;
  }
}

struct LayoutCase {
  const char* text;
  std::size_t entries_in_scene_1;
  const char* problem;  // "" when the layout is right
};

void PrintTo(const LayoutCase& layout, std::ostream* out) {
  *out << testing::PrintToString(std::string(layout.text));
}

class SceneFileLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(SceneFileLayout, ReadsLineByLineAndNamesEveryJoin) {
  const LayoutCase& layout = GetParam();
  shapes::SceneList scenes;
  std::vector<std::string> problems;
  shapes::decode_scene_file(layout.text, scenes, problems);
  EXPECT_EQ(scenes[0].size(), layout.entries_in_scene_1);
  if (*layout.problem == '\0') {
    EXPECT_THAT(problems, testing::IsEmpty());
  } else {
    ASSERT_THAT(problems, testing::SizeIs(1));
    EXPECT_EQ(problems[0], layout.problem);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileLayout,
    testing::Values(
        LayoutCase{"120 200 3 150 200 2 \r\n\r\n", 2, ""}, LayoutCase{"   5 6 7 \r\n", 1, ""},
        LayoutCase{"-5 +6 7 \r\n", 1, ""},
        LayoutCase{"5 6 7\r\n8 9 10 \r\n", 1,
                   "line 1: integer 3 is not followed by a space, so the line would join the next"},
        LayoutCase{"5 6 7  \r\n", 1,
                   "line 1: blanks stand before its CR, so the line would join the next"},
        LayoutCase{"5,6 7 \r\n", 0, "line 1: \"5,6\" is no integer"},
        LayoutCase{"5 6 \r\n", 0, "line 1: 2 integers, not groups of three (x, y, sprite)"},
        LayoutCase{"5 6 7 \n8 9 10 \r\n", 2,
                   "line 1: a lone LF ends no line, so the next line joins it"}));

TEST(SpriteFile, WritesPixelsColumnByColumnAndReadsThemBack) {
  shapes::SpriteSource sprite;
  sprite.width = 2;
  sprite.height = 3;
  sprite.pixels = {1, 2,   // row 0
                   3, 4,   // row 1
                   5, 6};  // row 2
  const std::string bytes = shapes::encode_sprite_file({sprite});
  EXPECT_EQ(bytes, std::string("\x01\x02\x01\x03\x05\x02\x04\x06", 8));
  std::vector<shapes::SpriteSource> read;
  std::string error;
  ASSERT_TRUE(shapes::decode_sprite_file(bytes, read, error)) << error;
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].pixels, sprite.pixels);
  EXPECT_FALSE(shapes::decode_sprite_file(bytes.substr(0, 7), read, error));
  EXPECT_EQ(error, "sprite 1 at byte 0: the file ends inside its 6 pixels");
}

TEST(SceneFile, EndsEverySceneLineWithItsSeparatorAndCrLf) {
  shapes::SceneList scenes;
  scenes[0] = {{120, 200, 3}, {-5, 0, 2}};
  const std::string text = shapes::encode_scene_file(scenes);
  EXPECT_EQ(text.substr(0, 25), "120 200 3 -5 0 2 \r\n\r\n\r\n\r\n");
  shapes::SceneList read;
  std::vector<std::string> problems;
  shapes::decode_scene_file(text, read, problems);
  EXPECT_THAT(problems, testing::IsEmpty());
  EXPECT_EQ(read[0].size(), 2u);
  EXPECT_EQ(read[0][1].x, -5);
}

struct StoryCase {
  const char* story;
  const char* error;  // after the story's path
};

void PrintTo(const StoryCase& story, std::ostream* out) {
  *out << testing::PrintToString(std::string(story.story));
}

class StoryErrors : public testing::TestWithParam<StoryCase> {};

TEST_P(StoryErrors, NameTheLineAndTheProblem) {
  const fs::path folder = make_temp_dir("shapes-story");
  const fs::path path = folder / "story.txt";
  write_file(path, GetParam().story);
  std::vector<shapes::SpriteSource> sprites;
  std::string error;
  ASSERT_TRUE(shapes::read_sprite_sources((fs::path(EGA_SOURCE_DIR) / "data/sprites").string(),
                                          sprites, error))
      << error;
  shapes::SceneList scenes;
  EXPECT_FALSE(shapes::build_scenes(path.string(), sprites, scenes, error));
  EXPECT_EQ(error, path.string() + ": " + GetParam().error);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoryErrors,
    testing::Values(
        StoryCase{"actor w water\n  1 na9@45\n", "line 2: no actor na9"},
        StoryCase{"actor w water\n  3 10,10\n  2 20,20\n",
                  "line 3: scene 2 of w comes after its scene 3"},
        StoryCase{"actor na sodium\n  1 10,10 s+\n", "line 2: only a water turns"},
        StoryCase{"actor na sodium\n  1 inf,10\n",
                  "line 2: expected \"SCENE X,Y|REF:DX,DY|REF@ANGLE [TURN]\""},
        StoryCase{"actor a point\n  1 30000,0\nactor na sodium\n  1 a:30000,0\n",
                  "scene 1: na stands beyond the 16-bit coordinates of the scene file"},
        StoryCase{"actor a point\n  1 b:0,0\nactor b point\n  1 a:0,0\nactor w water\n  1 a:0,0\n",
                  "line 2: the references of a go round in a circle"},
        StoryCase{"level 32 22\nactor w water\n  32 100,200\n",
                  "scene 32: the level needs the line \"thermometer X,Y\" and the sprites "
                  "thermometer and column-22"}));

struct PictureCase {
  const char* text;
  const char* error;  // after the picture's path
};

void PrintTo(const PictureCase& picture, std::ostream* out) {
  *out << testing::PrintToString(std::string(picture.text));
}

class SpritePictureErrors : public testing::TestWithParam<PictureCase> {};

TEST_P(SpritePictureErrors, NameTheFileAndTheProblem) {
  const fs::path folder = make_temp_dir("shapes-picture");
  const fs::path path = folder / "02-chloride.txt";
  write_file(path, GetParam().text);
  shapes::SpriteSource sprite;
  std::string error;
  EXPECT_FALSE(shapes::read_sprite_source(path.string(), sprite, error));
  EXPECT_EQ(error, path.string() + ": " + GetParam().error);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpritePictureErrors,
    testing::Values(PictureCase{"legend\n. 0\ng 10\npicture\n.g.\n.x.\n",
                                "picture row 2: 'x' is not in the legend"},
                    PictureCase{"legend\n. 0\ng 10\npicture\n.g.\n.g\n",
                                "picture row 2 is 2 pixels wide, the first row 3"},
                    PictureCase{"legend\n. 16\n",
                                "line 2: a legend line is a character and a colour number 0..15"},
                    PictureCase{"legend\n. 0\nanchor 3,0\npicture\n...\n",
                                "the anchor 3,0 is not a pixel of the picture"},
                    PictureCase{"legend\n. 0\npicture\n", "the picture has no rows"}));

}  // namespace
