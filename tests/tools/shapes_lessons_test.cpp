// The `shapes` command on the lessons of the lesson engine: `check` passes on each built pair
// and reports every rule of the chemistry that a pair damaged in one place breaks (an element not
// conserved, also between the first two scenes of a run; a particle that jumps, also less than
// two steps past a neighbour of its element; a beaker that is not neutral; electrons not taken
// as they are given; an ion that leaves the crystal without its partner; scenes without
// particles), `build` refuses a story with no particles, the lesson is chosen by option or by the
// files' name, `sheet` draws a lesson's scenes, and formulas are counted atom by atom.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/png.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tools/shapes/chemistry.h"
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
    const lesson::Lesson* lesson = shapes::find_lesson(name())->lesson;
    const auto all = groups(s);
    for (std::size_t g = 0; g < all.size(); ++g) {
      for (const lesson::Particle& particle : lesson->chemistry.particles) {
        if (particle.sprite == all[g][2]) return g;
      }
    }
    ADD_FAILURE() << "scene " << s << " places no particle";
    return 0;
  }

  // The number (from 0) of the first group of scene s that places `sprite`.
  std::size_t first_of(int s, int sprite) const {
    const auto all = groups(s);
    for (std::size_t g = 0; g < all.size(); ++g) {
      if (all[g][2] == sprite) return g;
    }
    ADD_FAILURE() << "scene " << s << " places no sprite " << sprite;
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
  const int second = shapes::find_lesson(name())->lesson->runs.front().first + 1;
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
// largest steps: either way a particle of scene 12 or of a scene beside it has no particle of
// its elements within a step in the other left to it.
TEST_P(LessonData, CheckReportsAParticleThatJumps) {
  const std::string original = read_file(scenes());
  const int step = shapes::find_lesson(name())->lesson->chemistry.largest_step;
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
                                               ": scene 1[123]: the particle [^\n]* in scene "
                                               "1[123]: particles never jump\n(.*\n)?"))
        << jump << " px";
  }
}

TEST_P(LessonData, CheckReportsAFaultBetweenTheFirstTwoScenesOfARun) {
  // Scenes 1 and 2 begin the first run of both lessons.
  change_group(2, first_particle(2), {});
  const ChildResult run = run_shapes({"check", sprites(), scenes()});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_THAT(run.out, testing::MatchesRegex("(.*\n)?" + scenes() +
                                             ": scene 2: [0-9]+ atoms of [A-Z][a-z]? where "
                                             "scene 1 has [0-9]+: within a run every element is "
                                             "conserved\n(.*\n)?"));
}

TEST_P(LessonData, CheckReportsAnEmptyStory) {
  // Every scene empty, as a story with no particle builds them.
  write_file(scenes(), joined(std::vector<std::string>(61, "")));
  const ChildResult run = run_shapes({"check", sprites(), scenes()});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_THAT(run.out, HasSubstr(scenes() + ": scene 1: the run 1.."));
  EXPECT_THAT(run.out, HasSubstr(", but it places no particle: a run shows its particles in "
                                 "every scene\n"));
  EXPECT_THAT(run.out, HasSubstr(scenes() + ": no run shows "));
  EXPECT_THAT(run.out, HasSubstr(", which the legend of its stage 1 names\n"));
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

// The sprites of data/cells/sprites and data/balance/sprites that the faults below change.
constexpr int kCellsZincIon = 2;
constexpr int kCellsZincAtom = 1;
constexpr int kCellsCopperAtom = 3;
constexpr int kCellsCopperIon = 4;
constexpr int kBalancePotassium = 1;

class CellsData : public LessonData {};
class BalanceData : public LessonData {};

TEST_P(CellsData, CheckReportsABeakerThatIsNotNeutral) {
  // At the prompt after scene 12 a zinc ion of the zinc sulfate solution is drawn as an atom.
  std::vector<int> group = groups(12)[first_of(12, kCellsZincIon)];
  group[2] = kCellsZincAtom;
  change_group(12, first_of(12, kCellsZincIon), group);
  const ChildResult run = run_shapes({"check", sprites(), scenes()});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_THAT(run.out, testing::MatchesRegex(
                           "(.*\n)?" + scenes() +
                           ": scene 12: the zinc sulfate solution has a charge of -2 \\([^)]*\\) "
                           "at a prompt: every solution is neutral at every prompt\n(.*\n)?"));
}

TEST_P(CellsData, CheckReportsElectronsTakenButNotGiven) {
  // At the prompt after scene 42 one copper atom at the cathode is drawn as an ion again.
  std::vector<int> group = groups(42)[first_of(42, kCellsCopperAtom)];
  group[2] = kCellsCopperIon;
  change_group(42, first_of(42, kCellsCopperAtom), group);
  const ChildResult run = run_shapes({"check", sprites(), scenes()});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_THAT(run.out, testing::MatchesRegex(
                           "(.*\n)?" + scenes() +
                           ": scene 42: [0-9]+ electrons taken at the cathode, 2 per Cu, but "
                           "[0-9]+ given at the anode, 2 per Cl2 at a prompt: the electrodes take "
                           "and give electrons in equal numbers\n(.*\n)?"));
}

TEST_P(BalanceData, CheckReportsAnIonThatLeavesTheCrystalWithoutItsPartner) {
  // At the prompt after scene 34 a K+ of the crystal has risen out of it alone.
  const std::size_t g = first_of(34, kBalancePotassium);
  std::vector<int> group = groups(34)[g];
  group[1] -= 24;
  change_group(34, g, group);
  const ChildResult run = run_shapes({"check", sprites(), scenes()});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_THAT(run.out, HasSubstr(scenes() + ": scene 34: the solution holds 3 K+ but 2 NO3- at a "
                                            "prompt: K+ and NO3- leave and join the crystal in "
                                            "pairs\n"));
  EXPECT_THAT(run.out, HasSubstr(scenes() + ": scene 34: the solution holds 5 ions where scene "
                                            "26 holds 4: at equilibrium the count in solution "
                                            "stays the same at every prompt\n"));
}

TEST_P(CellsData, CheckReportsAJumpOfLessThanTwoStepsThatANeighbourHides) {
  // Three copper ions in scenes 1 to 6: A moves one and a half steps (36 px) in scene 2, to
  // beside B; C stands near A's first place. Each of them has a copper of the scene before
  // within a step, and each of the scene before one after it, but A and B need the same one.
  std::vector<std::string> lines = scene_lines(read_file(scenes()));
  const auto place = [](int x, int y) {
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(kCellsCopperIon) +
           " ";
  };
  lines[0] = place(94, 246) + place(144, 246) + place(94, 266);
  for (int s = 2; s <= 6; ++s) {
    lines[static_cast<std::size_t>(s - 1)] = place(130, 246) + place(144, 246) + place(94, 266);
  }
  write_file(scenes(), joined(lines));
  const ChildResult run = run_shapes({"check", sprites(), scenes()});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_THAT(run.out, testing::MatchesRegex(
                           "(.*\n)?" + scenes() +
                           ": scene [12]: the particle Cu2\\+ at \\([0-9]+, 250\\) has no "
                           "particle of its elements within 24 px in scene [12]: particles never "
                           "jump\n(.*\n)?"));
}

INSTANTIATE_TEST_SUITE_P(Lesson, CellsData, testing::Values("cells"));
INSTANTIATE_TEST_SUITE_P(Lesson, BalanceData, testing::Values("balance"));

// `shapes build` refuses a story that holds no particle, with a message that names it.
TEST(ShapesBuild, RefusesAStoryThatIsMissingEmptyAFolderOrWithoutActors) {
  const fs::path folder = make_temp_dir("shapes-empty-story");
  const fs::path data = folder / "data";
  fs::create_directories(data / "cells" / "scenes");
  fs::copy(fs::path(EGA_SOURCE_DIR) / "data" / "cells" / "sprites", data / "cells" / "sprites");
  const fs::path story = data / "cells" / "scenes" / "story.txt";
  const auto build = [&] {
    return run_shapes(
        {"build", "--lesson", "cells", "--data", data.string(), "--out", folder.string()});
  };
  const struct {
    const char* story;  // nullptr: no file; "/": a folder
    std::string error;
  } cases[] = {
      {nullptr, ": cannot be read: No such file or directory\n"},
      {"/", ": is a folder, not a story\n"},
      {"", ": is empty: a story places the lesson's particles\n"},
      {"\n", ": holds no actor: a story places the lesson's particles\n"},
      {"# only a comment\n", ": holds no actor: a story places the lesson's particles\n"},
  };
  for (const auto& c : cases) {
    fs::remove_all(story);
    if (c.story != nullptr && std::string_view(c.story) == "/") {
      fs::create_directory(story);
    } else if (c.story != nullptr) {
      write_file(story, c.story);
    }
    const ChildResult run = build();
    EXPECT_EQ(run.exit_code, 1) << (c.story ? c.story : "(none)");
    EXPECT_EQ(run.err, "shapes build: " + story.string() + c.error);
    EXPECT_FALSE(fs::exists(folder / "cells.tex")) << (c.story ? c.story : "(none)");
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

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
      {"H2O", {{"H", 2}, {"O", 1}}},
      {"SO4", {{"S", 1}, {"O", 4}}},
      {"Cl2", {{"Cl", 2}}},
      {"Zn", {{"Zn", 1}}},
      {"NO3", {{"N", 1}, {"O", 3}}},
      {"K(H2O)3", {{"K", 1}, {"H", 6}, {"O", 3}}},
      {"NO3(H2O)3", {{"N", 1}, {"O", 6}, {"H", 6}}},
  };
  for (const Case& c : cases) {
    std::map<std::string, int> atoms;
    EXPECT_TRUE(shapes::count_atoms(c.formula, atoms)) << c.formula;
    EXPECT_EQ(atoms, c.atoms) << c.formula;
  }
  for (const char* bad : {"", "h2o", "2H", "Na+", "K(H2O", "K()3", "K)"}) {
    std::map<std::string, int> atoms;
    EXPECT_FALSE(shapes::count_atoms(bad, atoms)) << bad;
  }
}

TEST(Particles, AreNamedByFormulaAndCharge) {
  const lesson::Particle particles[] = {{1, "Zn", +2}, {2, "SO4", -2}, {3, "Cl", -1},
                                        {4, "H2O"},    {5, "", -1},    {6, "K(H2O)3", +1}};
  const char* names[] = {"Zn2+", "SO4 2-", "Cl-", "H2O", "e-", "K(H2O)3+"};
  for (std::size_t i = 0; i < std::size(particles); ++i) {
    EXPECT_EQ(shapes::particle_name(&particles[i]), names[i]);
  }
  EXPECT_EQ(shapes::particle_name(nullptr), "apparatus");
}

}  // namespace
