// The `shapes` command on the lessons of the lesson engine: `check` passes on each built pair
// and reports the rules of the story that a damaged pair breaks (an element not conserved, a
// particle that jumps), the lesson is chosen by option or by the files' name, `sheet` draws a
// lesson's scenes, and formulas are counted atom by atom.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/png.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tools/shapes/lesson_rules.h"
#include "tools/shapes/lessons.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

const std::string kShapes = std::string(EGA_BINARY_DIR) + "/shapes";
const fs::path kDemo = EGA_DEMO_DIR;

ChildResult run_shapes(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{kShapes};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return run_to_end(argv, {.input = ChildInput::kNull, .output = ChildOutput::kSeparate});
}

// The scene file's line of scene s (from 1), without its CR LF, and the file put back together.
std::vector<std::string> scene_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i)
    text += lines[i] + (i + 1 < lines.size() ? "\r\n" : "");
  return text;
}

class LessonData : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    folder_ = make_temp_dir("shapes-lesson");
    for (const char* extension : {".out", ".tex"}) {
      fs::copy_file(kDemo / (name() + extension), folder_ / (name() + extension));
    }
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string name() const { return GetParam(); }
  std::string sprites() const { return (folder_ / (name() + ".out")).string(); }
  std::string scenes() const { return (folder_ / (name() + ".tex")).string(); }

  // The groups (x, y, sprite) of scene s.
  std::vector<std::vector<int>> groups(int s) const {
    std::istringstream fields(scene_lines(read_file(scenes()))[static_cast<std::size_t>(s - 1)]);
    std::vector<std::vector<int>> out;
    for (int x, y, sprite; fields >> x >> y >> sprite;) out.push_back({x, y, sprite});
    return out;
  }

  // The number (from 0) of the first group of scene s that places a particle, not apparatus.
  std::size_t first_particle(int s) const {
    const lesson::Lesson* lesson = shapes::find_lesson(name());
    const auto all = groups(s);
    for (std::size_t g = 0; g < all.size(); ++g) {
      for (const lesson::Particle& particle : lesson->particles) {
        if (particle.sprite == all[g][2]) return g;
      }
    }
    ADD_FAILURE() << "scene " << s << " places no particle";
    return 0;
  }

  // Writes scene s again with group g replaced by `group`, or taken away when it is empty.
  void change_group(int s, std::size_t g, const std::vector<int>& group) {
    std::vector<std::string> lines = scene_lines(read_file(scenes()));
    auto all = groups(s);
    if (group.empty()) {
      all.erase(all.begin() + static_cast<std::ptrdiff_t>(g));
    } else {
      all[g] = group;
    }
    std::string line;
    for (const auto& each : all) {
      for (const int value : each) line += std::to_string(value) + " ";
    }
    lines[static_cast<std::size_t>(s - 1)] = line;
    write_file(scenes(), joined(lines));
  }

  fs::path folder_;
};

TEST_P(LessonData, CheckPassesOnTheBuiltPair) {
  const ChildResult run = run_shapes({"check", sprites(), scenes()});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out.rfind("shapes check: " + sprites() + " (", 0), 0u) << run.out;
  EXPECT_THAT(run.out, HasSubstr(" keep every rule of the lesson " + name() +
                                 " and load as its program loads them\n"));
}

// A particle taken away from scene s: in the middle of a run, and in the second scene of the
// first, where the rule's first comparison is (scene 2 is no later scene of another run).
TEST_P(LessonData, CheckReportsAnElementThatIsNotConserved) {
  const std::string original = read_file(scenes());
  const int second = shapes::find_lesson(name())->runs.front().first + 1;
  for (const int s : {12, second}) {
    write_file(scenes(), original);
    change_group(s, first_particle(s), {});
    const ChildResult run = run_shapes({"check", sprites(), scenes()});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_THAT(run.out, testing::MatchesRegex(
                             "(.*\n)?" + scenes() + ": scene " + std::to_string(s) +
                             ": [0-9]+ atoms of [A-Z][a-z]? where scene " + std::to_string(s - 1) +
                             " has [0-9]+: within a run every element is conserved\n(.*\n)?"))
        << "scene " << s;
  }
}

// A particle of scene 12 moved across the beaker, and only one and a half of the lesson's
// largest steps: either way a particle of scene 11 or 12 has none of its elements within a step
// in the other.
TEST_P(LessonData, CheckReportsAParticleThatJumps) {
  const std::string original = read_file(scenes());
  const int step = shapes::find_lesson(name())->largest_step;
  for (const int jump : {150, step * 3 / 2}) {
    write_file(scenes(), original);
    const std::size_t particle = first_particle(12);
    std::vector<int> group = groups(12)[particle];
    group[0] += group[0] < 320 ? jump : -jump;
    change_group(12, particle, group);
    const ChildResult run = run_shapes({"check", sprites(), scenes()});
    EXPECT_EQ(run.exit_code, 1) << run.err << "a jump of " << jump << " px";
    // The moved particle has none of its elements near it, or the one it left has none.
    EXPECT_THAT(run.out, testing::MatchesRegex("(.*\n)?" + scenes() +
                                               ": scene (12: the particle [^\n]* in scene 11|"
                                               "11: the particle [^\n]* in scene 12): particles "
                                               "never jump\n(.*\n)?"))
        << jump << " px";
  }
}

TEST_P(LessonData, CheckReportsSpritesThatOverlap) {
  const std::size_t particle = first_particle(12);
  const std::size_t other = particle + 1 < groups(12).size() ? particle + 1 : particle - 1;
  change_group(12, other, groups(12)[particle]);  // drawn a second time where it stands
  const ChildResult run = run_shapes({"check", sprites(), scenes()});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_THAT(run.out, testing::MatchesRegex("(.*\n)?" + scenes() +
                                             ": scene 12: entries [0-9]+ and [0-9]+ \\(sprites "
                                             "[0-9]+ and [0-9]+\\) overlap in [0-9]+ coloured "
                                             "pixels from \\([0-9]+, [0-9]+\\), which XOR "
                                             "drawing would mix\n(.*\n)?"));
}

TEST_P(LessonData, SheetDrawsTheSixtyScenes) {
  const std::string png = (folder_ / "sheet.png").string();
  const ChildResult run = run_shapes({"sheet", png, sprites(), scenes()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto sheet = ega::read_png(png);
  ASSERT_TRUE(sheet.has_value());
  EXPECT_EQ(sheet->width, 6 * 320 + 7 * 6);
  EXPECT_EQ(sheet->height, 10 * 175 + 11 * 6);
}

INSTANTIATE_TEST_SUITE_P(Lessons, LessonData, testing::Values("balance", "cells"));

TEST(ShapesLessonOption, NamesAnUnknownLessonAndChoosesTheRulesByOptionOrName) {
  const ChildResult unknown = run_shapes({"check", "--lesson", "nosuch", "a.out", "a.tex"});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_THAT(unknown.err, HasSubstr("no lesson 'nosuch'"));
  // The dissolution lesson's files checked by the equilibrium lesson's runs break its rules:
  // the crystal falls into scenes 1 to 8 at scene 7.
  const ChildResult crossed =
      run_shapes({"check", "--lesson", "balance", (kDemo / "shapes.out").string(),
                  (kDemo / "shapes.tex").string()});
  EXPECT_EQ(crossed.exit_code, 1);
  EXPECT_THAT(crossed.out, HasSubstr("within a run every element is conserved"));
}

TEST(Formulas, CountEveryAtomOfEachElement) {
  struct Case {
    const char* formula;
    std::map<std::string, int> atoms;
  };
  const Case cases[] = {
      {"H2O", {{"H", 2}, {"O", 1}}}, {"SO4", {{"S", 1}, {"O", 4}}}, {"Cl2", {{"Cl", 2}}},
      {"Zn", {{"Zn", 1}}},           {"NO3", {{"N", 1}, {"O", 3}}},
  };
  for (const Case& c : cases) {
    std::map<std::string, int> atoms;
    EXPECT_TRUE(shapes::count_atoms(c.formula, atoms)) << c.formula;
    EXPECT_EQ(atoms, c.atoms) << c.formula;
  }
  for (const char* bad : {"", "h2o", "2H", "Na+"}) {
    std::map<std::string, int> atoms;
    EXPECT_FALSE(shapes::count_atoms(bad, atoms)) << bad;
  }
}

}  // namespace
