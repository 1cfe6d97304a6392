// The `shapes` command on the lessons of the series written as folders, lessons/cells and
// lessons/balance: `check DIR` passes on each, and reports the rule that a copy damaged in one
// place breaks, one damaged story a rule (an element not conserved, also between the first two
// scenes of a run; a particle that jumps, also only one and a half steps, or less than two steps
// past a neighbour of its element; sprites that overlap; a story without particles; a solution
// that is not neutral; electrons taken but not given; an ion that leaves the crystal without its
// partner); `sheet DIR` draws the sixty scenes; `build DIR FILE.out FILE.tex` writes the files
// that the lesson program builds and refuses a story without particles; the commands that take a
// compiled lesson's name send these two to their folders; and formulas are counted atom by atom.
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
#include "tools/shapes/chemistry.h"
#include "tools/shapes/lesson_build.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

const std::string kShapes = std::string(EGA_BINARY_DIR) + "/shapes";
const fs::path kLessons = fs::path(EGA_SOURCE_DIR) / "lessons";

ChildResult run_shapes(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{kShapes};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return run_to_end(argv, {.input = ChildInput::kNull, .output = ChildOutput::kSeparate});
}

// A copy of lessons/NAME in a new temporary folder, removed when the object goes.
class LessonCopy {
 public:
  explicit LessonCopy(const std::string& name) : root_(make_temp_dir("shapes-lesson")) {
    fs::copy(kLessons / name, folder(), fs::copy_options::recursive);
  }
  ~LessonCopy() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  LessonCopy(const LessonCopy&) = delete;
  LessonCopy& operator=(const LessonCopy&) = delete;

  fs::path root() const { return root_; }
  fs::path folder() const { return root_ / "lesson"; }
  fs::path story() const { return folder() / "story.txt"; }

 private:
  fs::path root_;
};

// The lines of `text`, each without its newline.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class SeriesFolder : public testing::TestWithParam<const char*> {};

TEST_P(SeriesFolder, CheckPassesOnTheFolder) {
  const LessonCopy copy(GetParam());
  const ChildResult run = run_shapes({"check", copy.folder().string()});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_THAT(run.out, testing::MatchesRegex("shapes check: the lesson .* \\([0-9]+ runs, [0-9]+ "
                                             "sprites\\) keeps every rule\n"));
}

TEST_P(SeriesFolder, SheetDrawsTheSixtyScenes) {
  const LessonCopy copy(GetParam());
  const std::string png = (copy.root() / "sheet.png").string();
  const ChildResult run = run_shapes({"sheet", copy.folder().string(), png});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto sheet = ega::read_png(png);
  ASSERT_TRUE(sheet.has_value());
  EXPECT_EQ(sheet->width, 6 * 320 + 7 * 6);
  EXPECT_EQ(sheet->height, 10 * 175 + 11 * 6);
}

// The files written under the names given are those that the lesson program builds and plays.
TEST_P(SeriesFolder, BuildWritesTheFilesThatTheLessonProgramBuilds) {
  const LessonCopy copy(GetParam());
  const fs::path sprites = copy.root() / "built.out";
  const fs::path scenes = copy.root() / "built.tex";
  const ChildResult run =
      run_shapes({"build", copy.folder().string(), sprites.string(), scenes.string()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  shapes::LessonFiles files;
  std::string error;
  ASSERT_TRUE(shapes::build_lesson_files(copy.folder().string(), files, error)) << error;
  EXPECT_EQ(read_file(sprites), files.sprite_bytes);
  EXPECT_EQ(read_file(scenes), files.scene_bytes);
  // Every picture of sprites/ is in the file, not an empty build on either side.
  const auto pictures = std::distance(fs::directory_iterator(copy.folder() / "sprites"), {});
  EXPECT_EQ(static_cast<std::ptrdiff_t>(files.sprites.size()), pictures);
}

INSTANTIATE_TEST_SUITE_P(Lessons, SeriesFolder, testing::Values("cells", "balance"));

// One damage of a lesson's story and the rules that the check must then report.
struct Damage {
  const char* name;    // of the test
  const char* lesson;  // lessons/NAME
  const char* from;    // replaced once in story.txt by `to`; nullptr: the whole story is `to`
  const char* to;
  // Lines of the report, after "DIR/story.txt: ", as regular expressions.
  std::vector<std::string> rules;
};

// The actors named below stand where the stories of tools/shapes/cells_story.py and
// balance_story.py put them; largest steps: cells 24 px, balance 36 px.
const Damage kDamages[] = {
    // The zinc atom g-zn3 stays on the plate in scenes 1 to 30; scene 12 lies inside the runs
    // 7..12 and 1..30, scene 2 is the first comparison of the runs 1..6 and 1..30.
    {"CellsElementLostWithinARun",
     "cells",
     "  1  108,272\n  30 108,272\n",
     "  1  108,272\n  11 108,272\n",
     {"scene 12: [0-9]+ atoms of Zn where scene 11 has [0-9]+: within a run every element is "
      "conserved"}},
    {"CellsElementLostBetweenTheFirstTwoScenes",
     "cells",
     "  1  108,272\n  30 108,272\n",
     "  1  108,272\n",
     {"scene 2: [0-9]+ atoms of Zn where scene 1 has [0-9]+: within a run every element is "
      "conserved"}},
    {"BalanceElementLostWithinARun",
     "balance",
     "  1  268,312\n  58 268,312\n",
     "  1  268,312\n  11 268,312\n",
     {"scene 12: [0-9]+ atoms of N where scene 11 has [0-9]+: within a run every element is "
      "conserved"}},
    {"BalanceElementLostBetweenTheFirstTwoScenes",
     "balance",
     "  1  268,312\n  58 268,312\n",
     "  1  268,312\n",
     {"scene 2: [0-9]+ atoms of N where scene 1 has [0-9]+: within a run every element is "
      "conserved"}},
    // A Zn2+ of the zinc sulfate solution (g-zn-ion0, at 59,240 in scene 12) moved 150 px, and
    // only one and a half steps.
    {"CellsParticleJumpsAcrossTheBeaker",
     "cells",
     "  12 59,240\n",
     "  12 209,240\n",
     {"scene 12: the particle Zn2\\+ at \\(209, 240\\) has no particle of its elements within 24 "
      "px in scene 11: particles never jump"}},
    {"CellsParticleJumpsAStepAndAHalf",
     "cells",
     "  12 59,240\n",
     "  12 95,240\n",
     {"scene 12: the particle Zn2\\+ at \\(95, 240\\) has no particle of its elements within 24 "
      "px in scene 11: particles never jump"}},
    {"BalanceParticleJumpsAcrossTheBeaker",
     "balance",
     "  12 240,267\n",
     "  12 390,267\n",
     {"scene 12: the particle NO3\\(H2O\\)3- at \\(390, 271\\) has no particle of its elements "
      "within 36 px in scene 11: particles never jump"}},
    {"BalanceParticleJumpsAStepAndAHalf",
     "balance",
     "  12 240,267\n",
     "  12 294,267\n",
     {"scene 12: the particle NO3\\(H2O\\)3- at \\(294, 271\\) has no particle of its elements "
      "within 36 px in scene 11: particles never jump"}},
    // Three Cu2+: A moves one and a half steps (36 px) in scene 2, to beside B; C stands near
    // A's first place. Each of them has a copper of the scene before within a step, and each of
    // the scene before one after it, but A and B need the same one.
    {"CellsJumpOfLessThanTwoStepsThatANeighbourHides",
     "cells",
     nullptr,
     "actor a copper-ion\n  1 94,246\n  2 130,246\n  60 130,246\n"
     "actor b copper-ion\n  1 144,246\n  60 144,246\n"
     "actor c copper-ion\n  1 94,266\n  60 94,266\n",
     {"scene [12]: the particle Cu2\\+ at \\([0-9]+, 246\\) has no particle of its elements within "
      "24 px in scene [12]: particles never jump"}},
    // A second sprite where one stands in scene 12, drawn by XOR over it.
    {"CellsSpritesOverlap",
     "cells",
     "actor g-zn3 zinc\n",
     "actor twin zinc-ion\n  12 59,240\nactor g-zn3 zinc\n",
     {"scene 12: entries [0-9]+ and [0-9]+ \\(sprites 2 and 2\\) overlap in [0-9]+ coloured pixels "
      "from \\([0-9]+, [0-9]+\\), which XOR drawing would mix"}},
    {"BalanceSpritesOverlap",
     "balance",
     "actor n01-1 nitrate\n",
     "actor twin nitrate\n  12 268,312\nactor n01-1 nitrate\n",
     {"scene 12: entries [0-9]+ and [0-9]+ \\(sprites 2 and 2\\) overlap in [0-9]+ coloured pixels "
      "from \\([0-9]+, [0-9]+\\), which XOR drawing would mix"}},
    // A story whose only actor is an invisible point: every scene empty.
    {"CellsStoryWithoutParticles",
     "cells",
     nullptr,
     "actor nobody point\n  1 320,250\n",
     {"scene 1: the run 1\\.\\.6 plays it, but it places no particle: a run shows its particles "
      "in every scene",
      "no run shows Zn \\(sprite 1\\), which the legend of its stage 1 names"}},
    {"BalanceStoryWithoutParticles",
     "balance",
     nullptr,
     "actor nobody point\n  1 320,250\n",
     {"scene 1: the run 1\\.\\.8 plays it, but it places no particle: a run shows its particles "
      "in every scene",
      "no run shows K\\+ \\(sprite 1\\), which the legend of its stage 1 names"}},
    // The Zn2+ g-zn-ion0 of the zinc sulfate solution drawn as an atom.
    {"CellsSolutionNotNeutral",
     "cells",
     "actor g-zn-ion0 zinc-ion\n",
     "actor g-zn-ion0 zinc\n",
     {"scene 12: the zinc sulfate solution has a charge of -2 \\([^)]*\\) at a prompt: every "
      "solution is neutral at every prompt"}},
    // The copper deposited at the cathode in scene 39 (e-cu4) drawn as an ion.
    {"CellsElectronsTakenButNotGiven",
     "cells",
     "actor e-cu4 copper\n",
     "actor e-cu4 copper-ion\n",
     {"scene 42: [0-9]+ electrons taken at the cathode, 2 per Cu, but [0-9]+ given at the anode, "
      "2 per Cl2 at a prompt: the electrodes take and give electrons in equal numbers"}},
    // At the prompt after scene 34 a K+ of the crystal (k31-3) has risen out of it alone.
    {"BalanceIonLeavesTheCrystalWithoutItsPartner",
     "balance",
     "  29 331,312\n  38 331,312\n",
     "  29 331,312\n  33 331,312\n  34 331,288\n  35 331,312\n  38 331,312\n",
     {"scene 34: the solution holds 3 K\\+ but 2 NO3- at a prompt: K\\+ and NO3- leave and join "
      "the crystal in pairs",
      "scene 34: the solution holds 5 ions where scene 26 holds 4: at equilibrium the count in "
      "solution stays the same at every prompt"}},
};

void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.name;
}

class DamagedLesson : public testing::TestWithParam<Damage> {};

TEST_P(DamagedLesson, CheckReportsTheRuleItBreaks) {
  const Damage& damage = GetParam();
  const LessonCopy copy(damage.lesson);
  std::string story = read_file(copy.story());
  if (damage.from == nullptr) {
    story = damage.to;
  } else {
    const std::size_t at = story.find(damage.from);
    ASSERT_NE(at, std::string::npos) << "the story no longer holds the damaged text:\n"
                                     << damage.from;
    ASSERT_EQ(story.find(damage.from, at + 1), std::string::npos) << damage.from;
    story.replace(at, std::string_view(damage.from).size(), damage.to);
  }
  write_file(copy.story(), story);
  const ChildResult run = run_shapes({"check", copy.folder().string()});
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  // Each line of the report names the story; the rules are matched after that.
  const std::string prefix = copy.story().string() + ": ";
  std::vector<std::string> reported;
  for (const std::string& line : lines_of(run.out)) {
    EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
    if (line.rfind(prefix, 0) == 0) reported.push_back(line.substr(prefix.size()));
  }
  for (const std::string& rule : damage.rules) {
    EXPECT_THAT(reported, testing::Contains(testing::MatchesRegex(rule))) << run.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedLesson, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& each) {
                           return std::string(each.param.name);
                         });

// `shapes build DIR FILE.out FILE.tex` refuses a story that holds no particle, with a message
// that names it, and writes nothing.
TEST(ShapesBuildFolder, RefusesAStoryThatIsMissingEmptyAFolderOrWithoutActors) {
  const LessonCopy copy("cells");
  const fs::path sprites = copy.root() / "cells.out";
  const fs::path scenes = copy.root() / "cells.tex";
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
    fs::remove_all(copy.story());
    if (c.story != nullptr && std::string_view(c.story) == "/") {
      fs::create_directory(copy.story());
    } else if (c.story != nullptr) {
      write_file(copy.story(), c.story);
    }
    const ChildResult run =
        run_shapes({"build", copy.folder().string(), sprites.string(), scenes.string()});
    EXPECT_EQ(run.exit_code, 1) << (c.story ? c.story : "(none)");
    EXPECT_EQ(run.err, "shapes build: " + copy.story().string() + c.error);
    EXPECT_FALSE(fs::exists(sprites)) << (c.story ? c.story : "(none)");
    EXPECT_FALSE(fs::exists(scenes)) << (c.story ? c.story : "(none)");
  }
}

TEST(ShapesBuildFolder, RefusesWhatIsNoFolderAndAWrongNumberOfArguments) {
  const fs::path root = make_temp_dir("shapes-build");
  const std::string missing = (root / "nothing").string();
  const std::string sprites = (root / "a.out").string();
  const std::string scenes = (root / "a.tex").string();
  const ChildResult absent = run_shapes({"build", missing, sprites, scenes});
  EXPECT_EQ(absent.exit_code, 1);
  EXPECT_EQ(absent.err, "shapes build: " + missing +
                            " is no folder: a lesson folder holds sprites/ and story.txt\n");
  const ChildResult short_of_one = run_shapes({"build", (kLessons / "cells").string(), sprites});
  EXPECT_EQ(short_of_one.exit_code, 2);
  EXPECT_THAT(short_of_one.err, HasSubstr("usage: shapes build"));
  EXPECT_TRUE(fs::is_empty(root));
  fs::remove_all(root);
}

// The commands on a pair of files, and export, take only compiled lessons by name; for the
// lessons written as folders they say how to do the same on the folder, and do nothing.
TEST(ShapesLessonOption, SendsTheLessonsWrittenAsFoldersToTheirFolders) {
  const fs::path root = make_temp_dir("shapes-option");
  const std::string out = (root / "out").string();
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"check", "--lesson", "cells", "a.out", "a.tex"},
       "shapes check: the lesson cells is written as the lesson folder lessons/cells: use `shapes "
       "check lessons/cells`\n"},
      {{"check", "some/balance.out", "some/balance.tex"},
       "shapes check: the lesson balance is written as the lesson folder lessons/balance: use "
       "`shapes check lessons/balance`\n"},
      {{"build", "--lesson", "balance", "--out", out},
       "shapes build: the lesson balance is written as the lesson folder lessons/balance: use "
       "`shapes build lessons/balance FILE.out FILE.tex`\n"},
      {{"sheet", out, "--lesson", "cells"},
       "shapes sheet: the lesson cells is written as the lesson folder lessons/cells: use `shapes "
       "sheet lessons/cells OUT.png`\n"},
      {{"sheet", out, "cells.out", "cells.tex"},
       "shapes sheet: the lesson cells is written as the lesson folder lessons/cells: use `shapes "
       "sheet lessons/cells OUT.png`\n"},
      {{"export", "balance", out},
       "shapes export: the lesson balance is written as the lesson folder lessons/balance, its "
       "only source: there is nothing to export\n"},
      {{"check", "--lesson", "nosuch", "a.out", "a.tex"},
       "shapes: no lesson 'nosuch': dissolve (a lesson folder is named by its path instead: "
       "shapes check DIR)\n"},
      {{"export", "nosuch", out}, "shapes export: no compiled lesson 'nosuch': dissolve\n"},
  };
  for (const auto& c : cases) {
    const ChildResult run = run_shapes(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.err, c.error);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(fs::is_empty(root));
  fs::remove_all(root);
}

// --lesson chooses the rules over the files' name: a folder lesson's files checked by dissolve's
// rules break its own rule of as many Na+ as Cl-.
TEST(ShapesLessonOption, ChoosesTheRulesOverTheFilesName) {
  const LessonCopy copy("balance");
  const std::string sprites = (copy.root() / "balance.out").string();
  const std::string scenes = (copy.root() / "balance.tex").string();
  ASSERT_EQ(run_shapes({"build", copy.folder().string(), sprites, scenes}).exit_code, 0);
  const ChildResult crossed = run_shapes({"check", "--lesson", "dissolve", sprites, scenes});
  EXPECT_EQ(crossed.exit_code, 1) << crossed.err;
  EXPECT_THAT(crossed.out, HasSubstr("the crystal and the solution hold both in equal numbers"));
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
