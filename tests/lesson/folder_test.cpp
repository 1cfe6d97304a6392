// The reader of lesson folders (lesson/folder.h) and of the glyph file (lesson/glyph_file.h):
// every error of a small bad folder names its file, its line and what was expected; a good
// folder gives the engine's tables, emphasis cut into lines where it stands; the glyph file
// refuses what is no glyph file, and the one a pack carries holds exactly its lesson's
// characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "lesson/folder.h"
#include "lesson/lesson_pack.h"
#include "platform/graphics/graph.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Reads the glyph file of the demo folder once, at the first call, into a static that the tests
// then share by reference. A file that fails to decode is reported by the test that called first;
// later tests get the same decoded value without a second report.
const lesson::GlyphFile& glyphs() {
  static const lesson::GlyphFile file = [] {
    // Binary mode keeps the bytes as they stand, since the decoder checks the file's exact length.
    // A file that cannot be opened gives an empty string here, which the decoder refuses for want
    // of its signature.
    std::ifstream in(fs::path(EGA_DEMO_DIR) / lesson::kGlyphFileName, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    lesson::GlyphFile decoded;
    std::string error;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a lambda that returns a GlyphFile.
    EXPECT_TRUE(lesson::decode_glyph_file(bytes, decoded, error)) << error;
    return decoded;
  }();
  return file;
}

// The smallest lesson that reads: a title, a stage, a run.
constexpr char kGood[] =
    "title\n"
    "  char 30,25 red 水\n"
    "stage 1\n"
    "  clear 0,0 639,150\n"
    "  viewport 0,40 639,150\n"
    "  text 106,0 1 水分子[运动]了\n"
    "  legend h2o 588,200 580,220 水分子\n"
    "run 1-10 pause 100 box 0,151 560,349 stage 1 prompt\n";

// GoogleTest builds a new fixture for each test, so a test starts with its own folder on disk, one
// sprite in it, no lesson.txt and an empty folder_.
class Folder : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = make_temp_dir("lesson-folder");
    fs::create_directory(dir_ / "sprites");
    // The lesson texts below name this sprite both as h2o and as 1, the two parts of its file
    // name. The stream is a temporary, closed at the end of the statement, so the picture is on
    // disk before anything reads it.
    std::ofstream(dir_ / "sprites" / "01-h2o.txt") << "picture\n#\n";
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Reads `text` as the folder's lesson.txt; the error, or "" when it reads.
  std::string read(const std::string& text) {
    // Replaces the lesson.txt of an earlier call, which lets one test try many texts in turn. The
    // temporary stream closes at the semicolon; with a named stream the text could still sit in
    // its buffer when the reader opens the file.
    std::ofstream(dir_ / "lesson.txt", std::ios::binary) << text;
    std::string error;
    // Reads into the fixture's folder_, so a test looks there for the tables after a call that
    // returned "".
    return lesson::read_lesson_folder(dir_.string(), glyphs(), folder_, error) ? "" : error;
  }

  fs::path dir_;
  // What the last read() filled in; two tests also pass it to folder_lesson to get the engine's
  // table.
  lesson::LessonFolder folder_;
};

TEST_F(Folder, AGoodFolderGivesTheEnginesTables) {
  ASSERT_EQ(read(kGood), "");
  // The sizes are asserted before an element is read, here and below: a fatal failure ends the
  // test, where indexing an empty vector would be undefined behaviour.
  ASSERT_EQ(folder_.title.size(), 1u);
  EXPECT_EQ(folder_.title[0].colour, kRed);
  ASSERT_EQ(folder_.caption_areas.size(), 1u);
  EXPECT_TRUE(folder_.caption_areas[0].legend);
  EXPECT_EQ(folder_.caption_areas[0].viewport.y1, 40);
  ASSERT_EQ(folder_.legend.size(), 1u);
  // The legend line says h2o; the reader turns the name into the sprite's number, 1 from
  // 01-h2o.txt.
  EXPECT_EQ(folder_.legend[0].sprite, 1);
  ASSERT_EQ(folder_.runs.size(), 1u);
  EXPECT_EQ(folder_.runs[0].delay_unit, 20);  // 100 ms in units of 5 ms
  EXPECT_TRUE(folder_.runs[0].prompt_after);
  EXPECT_EQ(folder_.title[0].text.view(), "\xCB\xAE");  // 水 in GB2312
}

// The particles, compartments and solid added reach the chemistry of the engine's table, which
// the checker reads.
TEST_F(Folder, ItsChemistryGoesIntoTheEnginesTable) {
  // The two particle lines give the same sprite, once by name and once by number, and both stay as
  // entries of their own. The statements stand after the run, so they need no place inside a
  // stage.
  ASSERT_EQ(read(std::string(kGood) + "particle h2o H2O 0\n"
                                      "particle 1 Cl 1-\n"
                                      "compartment water 51,176 549,319\n"
                                      "added 7 NaCl\n"
                                      "largest-step 45\n"),
            "");
  // The two file names are only handed over: this test creates neither file, and the checks below
  // look at the chemistry alone.
  const lesson::Lesson table = lesson::folder_lesson(folder_, glyphs(), "a.out", "a.tex");
  const lesson::Chemistry& chemistry = table.chemistry;
  ASSERT_EQ(chemistry.particles.size(), 2u);
  EXPECT_EQ(chemistry.particles[1].sprite, 1);
  EXPECT_EQ(chemistry.particles[1].formula, "Cl");
  // The charge is written as digit then sign, so "1-" becomes -1. A bare 0 has no sign, and a bare
  // 1 is refused in the error cases below.
  EXPECT_EQ(chemistry.particles[1].charge, -1);
  ASSERT_EQ(chemistry.compartments.size(), 1u);
  EXPECT_EQ(chemistry.compartments[0].name, "water");
  // A compartment declared without scenes holds for the whole lesson, from scene 1 to kSceneCount.
  // The next test gives one its own range.
  EXPECT_EQ(chemistry.compartments[0].first, 1);
  EXPECT_EQ(chemistry.compartments[0].last, lesson::kSceneCount);
  EXPECT_EQ(chemistry.compartments[0].box.x2, 549);
  ASSERT_EQ(chemistry.additions.size(), 1u);
  EXPECT_EQ(chemistry.additions[0].scene, 7);
  EXPECT_EQ(chemistry.additions[0].formula, "NaCl");
  EXPECT_EQ(chemistry.largest_step, 45);
}

// An electrochemical lesson's declarations: an electron, compartments of some scenes under names
// of several words, the electrode reactions, an ion pair, an equilibrium, and the half-equations
// under a stage and drawn in an apparatus.
TEST_F(Folder, ItsElectrochemistryAndEquationsGoIntoTheEnginesTable) {
  std::string text = kGood;
  // The equation has to stand among the lines of stage 1 to belong to it, so it goes in before the
  // first "run ", which in kGood opens the last line.
  text.insert(text.find("run "), "  equation 121,44 Zn - 2e^- = Zn^2+\n");
  // Names of several words are put in double quotes, and a single word may go without. The ion
  // pair and the equilibrium refer to compartments by these names; a name that no compartment
  // bears is an error.
  ASSERT_EQ(read(text + "particle h2o e 1-\n"
                        "compartment \"the salt bridge\" 197,167 226,300 scenes 1-30\n"
                        "compartment bath 51,176 549,319\n"
                        "electrode \"the cathode (阴极)\" cathode 31-60 h2o 2\n"
                        "electrode anode anode 1-30 1 -2\n"
                        "ion-pair \"the salt bridge\" K Cl\n"
                        "equilibrium bath 26-43\n"
                        "apparatus 1-30\n"
                        "  equation 106,166 yellow e^-\n"),
            "");
  const lesson::Lesson table = lesson::folder_lesson(folder_, glyphs(), "a.out", "a.tex");
  // The text has two equations but the table one: the stage's goes here, while the one under
  // "apparatus" stays with the drawing commands checked at the end.
  ASSERT_EQ(table.equations.size(), 1u);
  EXPECT_EQ(table.equations[0].stage, 1);
  EXPECT_EQ(table.equations[0].x, 121);
  // The rest of the line is kept as written, spaces and ^ marks included; the marks are left for
  // the code that draws the equation.
  EXPECT_EQ(table.equations[0].text, "Zn - 2e^- = Zn^2+");
  const lesson::Chemistry& chemistry = table.chemistry;
  ASSERT_EQ(chemistry.particles.size(), 1u);
  EXPECT_EQ(chemistry.particles[0].formula, "");  // an electron is no element
  EXPECT_EQ(chemistry.particles[0].charge, -1);
  ASSERT_EQ(chemistry.compartments.size(), 2u);
  EXPECT_EQ(chemistry.compartments[0].name, "the salt bridge");
  EXPECT_EQ(chemistry.compartments[0].first, 1);
  EXPECT_EQ(chemistry.compartments[0].last, 30);
  EXPECT_EQ(chemistry.compartments[1].last, lesson::kSceneCount);
  ASSERT_EQ(chemistry.electrode_reactions.size(), 2u);
  // The quotes are dropped, while the spaces, the brackets and the Chinese characters inside them
  // stay in UTF-8. Names are not turned into GB2312 as the title's text is.
  EXPECT_EQ(chemistry.electrode_reactions[0].electrode, "the cathode (阴极)");
  EXPECT_TRUE(chemistry.electrode_reactions[0].cathode);
  EXPECT_EQ(chemistry.electrode_reactions[0].first, 31);
  EXPECT_EQ(chemistry.electrode_reactions[0].electrons, 2);
  EXPECT_FALSE(chemistry.electrode_reactions[1].cathode);
  // The line reads "anode 1-30 1 -2": scenes 1 to 30, sprite 1, then the electrons for each
  // particle. The count keeps its sign, 2 at the cathode and -2 at the anode here.
  EXPECT_EQ(chemistry.electrode_reactions[1].electrons, -2);
  ASSERT_EQ(chemistry.ion_pairs.size(), 1u);
  EXPECT_EQ(chemistry.ion_pairs[0].compartment, "the salt bridge");
  // The pair is written "K Cl", so the second formula is the anion.
  EXPECT_EQ(chemistry.ion_pairs[0].anion, "Cl");
  ASSERT_EQ(chemistry.equilibria.size(), 1u);
  EXPECT_EQ(chemistry.equilibria[0].compartment, "bath");
  EXPECT_EQ(chemistry.equilibria[0].last, 43);
  ASSERT_EQ(folder_.apparatus.size(), 1u);
  ASSERT_EQ(folder_.apparatus[0].commands.size(), 1u);
  EXPECT_EQ(folder_.apparatus[0].commands[0].equation, "e^-");
  // The colour is the third value of the command, after the place 106,166, hence index 2. The
  // equation's text is kept apart from the numbers.
  EXPECT_EQ(folder_.apparatus[0].commands[0].values[2], kYellow);
}

// "水分子[运动]了": three lines, the emphasis on red where it stands, 15 units a character.
TEST_F(Folder, EmphasisIsCutIntoLinesWhereItStands) {
  ASSERT_EQ(read(kGood), "");
  ASSERT_EQ(folder_.caption_lines.size(), 3u);
  // The brackets take no width. Three characters stand before the emphasis, so it starts at 106 +
  // 45 = 151; its two characters bring the rest of the text to 106 + 75 = 181.
  const int xs[] = {106, 106 + 3 * 15, 106 + 5 * 15};
  const std::uint16_t backgrounds[] = {kBlack, kRed, kBlack};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(folder_.caption_lines[static_cast<std::size_t>(i)].x, xs[i]) << i;
    EXPECT_EQ(folder_.caption_lines[static_cast<std::size_t>(i)].background, backgrounds[i]) << i;
  }
}

// Runs a table of bad lessons through read(). A case either adds lines to the good lesson or is a
// short text of its own, so that the line number in its message can be counted by hand.
TEST_F(Folder, EveryErrorNamesTheFileTheLineAndWhatWasExpected) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;  // after "DIR/lesson.txt: "
  };
  const std::string good = kGood;
  // An error points at the line where the mistake belongs, not always where it shows: a stage
  // without its viewport is reported at its "stage" line, 3, though more lines follow. A lesson
  // with no title or no run has no such line, so those two messages carry no number.
  const Case cases[] = {
      {"unknown statement", good + "beaker 1\n", "line 9: expected a statement"},
      {"point without comma", "title\n  char 30 red 水\n",
       "line 2: expected the character's place as X,Y, not '30'"},
      {"unknown colour", "title\n  char 30,25 pink 水\n",
       "line 2: expected the character's colour (a colour name such as white, or 0 to 15)"},
      {"character outside the glyph file", "title\n  char 30,25 red 水😀\n",
       "line 2: the character '😀' is not in the glyph file"},
      {"ASCII in a caption", "title\n  char 30,25 red A\n",
       "line 2: the character 'A' is not in the glyph file"},
      {"stage without viewport",
       "title\n  char 30,25 red 水\nstage 1\n  clear 0,0 1,1\n"
       "run 1 pause 5 box 0,0 1,1\n",
       "line 3: stage 1 needs both 'clear' and 'viewport'"},
      {"stage twice", good + "stage 1\n", "line 9: stage 1 is declared again (first at line 3)"},
      {"run of an undeclared stage", good + "run 1 pause 5 box 0,0 1,1 stage 2\n",
       "line 9: the run names stage 2, which is not declared"},
      {"pause not a multiple of 5", good + "run 1 pause 7 box 0,0 1,1\n",
       "line 9: expected the pause as a multiple of 5 milliseconds, not 7"},
      {"scenes backwards", good + "run 9-3 pause 5 box 0,0 1,1\n",
       "line 9: expected scenes as N or FIRST-LAST within 1-60, not '9-3'"},
      {"scene past 60", good + "run 1-61 pause 5 box 0,0 1,1\n",
       "line 9: expected scenes as N or FIRST-LAST within 1-60, not '1-61'"},
      {"run without box", good + "run 1 pause 5\n", "line 9: expected 'box'"},
      {"unknown run option", good + "run 1 pause 5 box 0,0 1,1 loud\n",
       "line 9: expected stage N, conclusion, prompt or extra-clear, not 'loud'"},
      {"conclusion never declared", good + "run 1 pause 5 box 0,0 1,1 conclusion\n",
       "line 9: the run writes the conclusion line, but no 'conclusion' is declared"},
      {"unknown sprite", good + "particle salt NaCl 0\n",
       "line 9: expected a sprite of sprites/ (its name or number), not 'salt'"},
      {"bad charge", good + "particle h2o H2O 1\n",
       "line 9: expected the particle's charge as 0, or 1 to 9 and + or -, not '1'"},
      {"solid added at no scene", good + "added 61 NaCl\n",
       "line 9: expected the scene the solid is added at (1 to 60), not '61'"},
      {"solid added without its formula", good + "added 7\n",
       "line 9: expected the formula of the solid added, such as NaCl"},
      {"emphasis left open", "title\n  char 30,25 red 水\nstage 1\n  text 1,1 1 水[水\n",
       "line 4: an emphasis '[' without its ']'"},
      {"scale too large", "title\n  char 30,25 red 水\nstage 1\n  text 1,1 5 水\n",
       "line 4: expected the text's scale (1 to 4), not '5'"},
      {"drawing outside an apparatus", good + "line 1,1 2,2\n", "line 9: expected a statement"},
      {"unknown write mode", good + "apparatus\n  mode and\n",
       "line 10: expected the write mode copy, xor or or, not 'and'"},
      {"words after a statement", good + "apparatus 1-5 now\n",
       "line 9: expected the end of the line, not 'now'"},
      {"equation not in ASCII", good + "apparatus\n  equation 1,1 white Zn²⁺\n",
       "line 10: an equation is written in ASCII"},
      {"compartment name left open", good + "compartment \"the bridge 1,1 2,2\n",
       "line 9: expected the compartment's name between two double quotes"},
      {"compartment of scenes past 60", good + "compartment bath 1,1 2,2 scenes 50-70\n",
       "line 9: expected scenes as N or FIRST-LAST"},
      {"electrode neither cathode nor anode", good + "electrode zinc negative 1-30 h2o 2\n",
       "line 9: expected cathode or anode after the electrode's name, not 'negative'"},
      {"electrode of an unknown sprite", good + "electrode zinc anode 1-30 zinc 2\n",
       "line 9: expected a sprite of sprites/"},
      {"electrons out of range", good + "electrode zinc anode 1-30 h2o 12\n",
       "line 9: expected the electrons for each particle (-9 to 9), not '12'"},
      {"ion pair of no compartment", good + "ion-pair bath K N\n",
       "line 9: no compartment is named 'bath'"},
      {"equilibrium of no compartment",
       good + "compartment water 1,1 2,2\nequilibrium \"the water\" 1-5\n",
       "line 10: no compartment is named 'the water'"},
      {"equilibrium without scenes", good + "compartment water 1,1 2,2\nequilibrium water\n",
       "line 10: expected the equilibrium's scenes"},
      {"no title", "run 1 pause 5 box 0,0 1,1\n", "no title"},
      {"no run", "title\n  char 30,25 red 水\n", "no run"},
  };
  for (const Case& c : cases) {
    // The temporary folder is part of the message, so the expected text is put together at run
    // time.
    const std::string expected = (dir_ / "lesson.txt").string() + ": " + c.message;
    const std::string error = read(c.text);
    // Compares just the beginning, as long as the expected text, because some cases leave out the
    // end of the message. A shorter error is compared whole and fails. EXPECT lets the remaining
    // cases run after a mismatch.
    EXPECT_EQ(error.substr(0, expected.size()), expected) << c.name << ": " << error;
  }
}

TEST_F(Folder, AFolderWithoutLessonTxtSaysSo) {
  // SetUp made the sprites folder but no lesson.txt, and this test does not call read(), which
  // would write one.
  std::string error;
  EXPECT_FALSE(lesson::read_lesson_folder(dir_.string(), glyphs(), folder_, error));
  EXPECT_NE(error.find("lesson.txt: cannot be read"), std::string::npos) << error;
}

TEST(GlyphFile, HoldsEveryGb2312CharacterWithItsUnicodeCharacter) {
  // The codes take two bytes a character. The equality also shows that no two codes share a
  // Unicode character, since the second would find its key taken and leave the map smaller.
  EXPECT_EQ(glyphs().codes.size(), 2 * glyphs().gb2312.size());
  // GB2312 defines 7445 characters; the file may hold more, so this is a lower bound.
  EXPECT_GE(glyphs().gb2312.size(), 7445u);
  // A code is the character's two bytes as one number, the first byte high: 0xC8DC is the pair C8
  // DC that the text test below expects for the same character.
  EXPECT_EQ(glyphs().gb2312.at(U'溶'), 0xC8DC);
  EXPECT_EQ(glyphs().gb2312.at(U'．'), 0xA3AE);
}

TEST(GlyphFile, RefusesWhatIsNoGlyphFile) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  // The lengths are given because the bytes contain zeros, at which a plain C string would end.
  // The last case has the signature's 8 bytes and a count of 1 in two bytes, low byte first: 10
  // bytes, where a file of one glyph needs 48.
  const Case cases[] = {
      {"empty", "", "not a glyph file (no GB16GLYF signature)"},
      {"another signature", std::string("GB16GLYX\0\0", 10), "not a glyph file"},
      {"one glyph promised, none there", std::string("GB16GLYF\1\0", 10),
       "a glyph file of 1 glyphs must be 48 bytes, not 10"},
  };
  for (const Case& c : cases) {
    lesson::GlyphFile decoded;
    std::string error;
    EXPECT_FALSE(lesson::decode_glyph_file(c.bytes, decoded, error)) << c.name;
    EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.name;
  }
}

TEST(GlyphFile, TextsTurnIntoGb2312BytesOrNameTheirFirstStranger) {
  std::string bytes;
  char32_t bad = 0;
  // Two characters of three UTF-8 bytes each become two GB2312 codes of two bytes each.
  EXPECT_TRUE(lesson::to_gb2312_text("溶解", glyphs(), bytes, bad));
  EXPECT_EQ(bytes, "\xC8\xDC\xBD\xE2");
  // The ASCII letter has no glyph in the file, so the conversion fails and hands back that letter,
  // although the characters on both sides of it are known.
  EXPECT_FALSE(lesson::to_gb2312_text("溶x解", glyphs(), bytes, bad));
  EXPECT_EQ(bad, U'x');
  // These are the first two of the three UTF-8 bytes of 溶. With no whole character to name, the
  // conversion reports U+FFFD, the replacement character.
  EXPECT_FALSE(lesson::to_gb2312_text("\xE6\xBA", glyphs(), bytes, bad));  // cut short
  EXPECT_EQ(bad, 0xFFFDu);
}

// The glyph file a pack carries (encode_glyph_file of the codes its texts use): the lesson reads
// with it alone, each glyph as the full file draws it, and without any one of them it reads no
// longer, naming that character; so the file holds exactly the lesson's characters.
TEST(GlyphFile, APacksGlyphsAreExactlyThoseOfItsLessonsTexts) {
  // A real lesson from the source folder, so its number of different characters can change with
  // its text; the test relies on there being more than 50.
  const std::string dir = std::string(EGA_SOURCE_DIR) + "/lessons/neutralisation";
  lesson::LessonFolder folder;
  std::string error;
  ASSERT_TRUE(lesson::read_lesson_folder(dir, glyphs(), folder, error)) << error;
  ASSERT_GT(folder.glyph_codes.size(), 50u);
  // Encodes the chosen glyphs and decodes them again, so the checks below see what a reader of the
  // pack would get and not a table made in memory.
  const auto subset_of = [](const std::set<std::uint16_t>& codes) {
    lesson::GlyphFile subset;
    std::string fault;
    EXPECT_TRUE(
        lesson::decode_glyph_file(lesson::encode_glyph_file(glyphs(), codes), subset, fault))
        << fault;
    return subset;
  };
  const lesson::GlyphFile subset = subset_of(folder.glyph_codes);
  // Equal sizes here, together with the code comparison in the loop, show that the subset has
  // neither a glyph too many nor one too few.
  ASSERT_EQ(subset.gb2312.size(), folder.glyph_codes.size());
  for (const auto& [character, code] : subset.gb2312) {
    EXPECT_EQ(glyphs().gb2312.at(character), code);
    GlyphRows full{};
    GlyphRows own{};
    // A glyph stands at a different index in the two tables, so it is looked up in each file by
    // its own codes and the rows are compared, not the indexes. The code is split into its two
    // bytes: 0xC8DC gives 0xC8 and 0xDC.
    load_glyph(glyphs().table, find_glyph(glyphs().codes, code >> 8, code & 0xFF), full);
    load_glyph(subset.table, find_glyph(subset.codes, code >> 8, code & 0xFF), own);
    EXPECT_EQ(own, full) << lesson::utf8_character(character);
  }
  // A second folder, so that the lesson read with the subset can be held against the one read with
  // the full file.
  lesson::LessonFolder again;
  ASSERT_TRUE(lesson::read_lesson_folder(dir, subset, again, error)) << error;
  EXPECT_EQ(again.glyph_codes, folder.glyph_codes);
  EXPECT_EQ(again.title[0].text.view(), folder.title[0].text.view());
  for (const auto& [character, code] : subset.gb2312) {
    // A fresh copy in each pass, so that exactly one glyph is missing; the error can then name no
    // character but that one.
    std::set<std::uint16_t> fewer = folder.glyph_codes;
    fewer.erase(code);
    EXPECT_FALSE(lesson::read_lesson_folder(dir, subset_of(fewer), again, error));
    const std::string named = lesson::utf8_character(character);
    // The closing quote after the character ties it to the message, so the character standing
    // elsewhere in the error would not satisfy the check.
    EXPECT_NE(error.find(named + "' is not in the glyph file"), std::string::npos) << error;
  }
}

TEST(LessonPack, KeepsEveryFileOfTheFolder) {
  // The contents include a zero byte in the middle, given with its length of 3, and an empty file:
  // both are lost if a file's end is found by anything but its stored length.
  const std::vector<lesson::PackedFile> files = {{"lesson.txt", "title\n"},
                                                 {"sprites/01-h2o.txt", std::string("a\0b", 3)},
                                                 {"story.txt", ""},
                                                 {"subtitles/en.txt", "[title]\n"}};
  std::vector<lesson::PackedFile> read;
  std::string error;
  ASSERT_TRUE(lesson::decode_pack(lesson::encode_pack(files), read, error)) << error;
  // Asserted first because the loop indexes both vectors together, which also checks that the
  // files come back in the order they were packed.
  ASSERT_EQ(read.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(read[i].path, files[i].path);
    EXPECT_EQ(read[i].contents, files[i].contents);
  }
}

// A pack names no file outside the folder it is unpacked into, and a damaged one says where.
TEST(LessonPack, RefusesPathsOutsideALessonFolderAndDamage) {
  // Puts the path second, behind a good lesson.txt, so the expected errors speak of file 2 of 2.
  // encode_pack writes the path as given; the refusal comes from decode_pack.
  const auto pack_of = [](const std::string& path) {
    return lesson::encode_pack({{"lesson.txt", "x"}, {path, "y"}});
  };
  // A whole pack of one file, which the damage cases cut, extend or patch. Its first 8 bytes are
  // the signature and the next 2 the version, low byte first, so substr(8) drops the signature and
  // substr(10) both.
  const std::string good = lesson::encode_pack({{"lesson.txt", "title\n"}});
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  // The path 'sprites/../../x.txt' begins with a permitted folder, so looking at the start of a
  // path is not enough. Versions 0 and 3 stand just outside the readable range of 1 to 2 and so
  // test both of its ends.
  const Case cases[] = {
      {"parent folder", pack_of("../lesson.txt"), "file 2 of 2: '../lesson.txt' is no file"},
      {"absolute", pack_of("/etc/passwd"), "file 2 of 2: '/etc/passwd' is no file"},
      {"out of sprites", pack_of("sprites/../../x.txt"), "file 2 of 2: 'sprites/../../x.txt'"},
      {"hidden", pack_of("sprites/.x.txt"), "file 2 of 2: 'sprites/.x.txt' is no file"},
      {"another file", pack_of("run.sh"), "file 2 of 2: 'run.sh' is no file"},
      {"twice", pack_of("lesson.txt"), "file 2 of 2: lesson.txt is packed twice"},
      {"cut short", good.substr(0, good.size() - 3), "file 1 of 1 (lesson.txt): the pack ends"},
      {"bytes after", good + "z", "1 bytes after the last file"},
      {"no signature", "LESSONPX" + good.substr(8), "not a packed lesson"},
      {"version 3", good.substr(0, 8) + std::string("\3\0", 2) + good.substr(10),
       "a packed lesson of version 3; versions 1 to 2 are read here"},
      {"version 0", good.substr(0, 8) + std::string("\0\0", 2) + good.substr(10),
       "a packed lesson of version 0; versions 1 to 2 are read here"},
  };
  for (const Case& c : cases) {
    std::vector<lesson::PackedFile> read;
    std::string error;
    EXPECT_FALSE(lesson::decode_pack(c.bytes, read, error)) << c.name;
    // Compares the beginning alone, since several cases give just the first part of the message;
    // the whole error is printed when they differ.
    EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.name << ": " << error;
  }
}

}  // namespace
