// A lesson written as a folder of text (lessons/NAME/): its lesson.txt read into the tables of
// the lesson engine (lesson.h), with the apparatus as drawing commands, the particles and
// compartments that the checker counts, and the line every table row came from. The grammar of
// lesson.txt is documented once, at the top of folder.cpp; the sprites (sprites/NN-name.txt)
// and the story (story.txt) keep the languages of tools/shapes, which builds them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "lesson/glyph_file.h"
#include "lesson/lesson.h"
#include "lesson/scenes.h"

namespace lesson {

inline constexpr char kLessonFileName[] = "lesson.txt";
inline constexpr char kStoryFileName[] = "story.txt";
inline constexpr char kSpriteFolderName[] = "sprites";

// One drawing command of the apparatus, over the graphics library.
struct DrawCommand {
  enum class Op { kMode, kColour, kLine, kArc, kFill, kBar, kText, kEquation } op = Op::kLine;
  std::int16_t values[5] = {};   // the command's numbers in the order the grammar gives them
  std::uint16_t background = 0;  // of a text
  ShortText text;
  std::string equation;  // of an equation, in the notation of equations.h
  int line = 0;
};

// The commands drawn over every frame of the scenes first to last.
struct ApparatusPart {
  int first = 1, last = kSceneCount;
  std::vector<DrawCommand> commands;
};

// A chemical equation under the captions of a stage.
struct EquationDeclaration {
  CaptionStage stage = 0;
  std::int16_t x = 0, y = 0;
  std::string text;
};

// A particle that the checker counts: its sprite, formula (empty for an electron) and charge (in
// elementary charges).
struct ParticleDeclaration {
  int sprite = 0;
  std::string formula;
  int charge = 0;
  int line = 0;
};

// A solution the checker keeps neutral at every prompt, in the scenes first to last: the
// particles whose sprite's middle lies in its box.
struct CompartmentDeclaration {
  std::string name;
  Box box{};
  int first = 1, last = kSceneCount;
  int line = 0;
};

// The reaction at an electrode, for the checker's count of the electrons (ElectrodeReaction).
struct ElectrodeDeclaration {
  std::string name;
  bool cathode = false;
  int first = 1, last = kSceneCount;
  int sprite = 0;
  int electrons = 0;
  int line = 0;
};

// Ions that leave and join a crystal together in a compartment (IonPair).
struct IonPairDeclaration {
  std::string compartment, cation, anion;
  int line = 0;
};

// As many ions in a compartment at every prompt of the scenes first to last (Equilibrium).
struct EquilibriumDeclaration {
  std::string compartment;
  int first = 1, last = kSceneCount;
  int line = 0;
};

// Solid brought into the picture at a scene, for the checker's count of the elements.
struct AdditionDeclaration {
  int scene = 0;
  std::string formula;
  int line = 0;
};

struct LessonFolder {
  std::string folder;  // as given, for messages
  std::string name;    // the folder's own name
  std::vector<TitleCharacter> title;
  std::vector<CaptionArea> caption_areas;
  std::vector<CaptionLine> caption_lines;
  std::vector<int> caption_line_lines;  // the line of lesson.txt of each caption line
  std::vector<EquationDeclaration> equations;
  std::vector<EquationLine> equation_table;  // texts point into `equations`
  std::vector<LegendRow> legend;
  std::vector<Run> runs;
  std::vector<int> run_lines;
  bool has_conclusion = false;
  int conclusion_line = 0;
  ShortText conclusion;
  std::int16_t conclusion_x = 106, conclusion_y = 105;
  Box extra_clear_box{0, 0, 0, 0};
  std::int16_t first_indicator_scene = 0;
  std::vector<ApparatusPart> apparatus;
  std::vector<ParticleDeclaration> particles;
  std::vector<Particle> particle_table;  // formulas point into `particles`
  std::vector<CompartmentDeclaration> compartments;
  std::vector<Compartment> compartment_table;  // names point into `compartments`
  std::vector<ElectrodeDeclaration> electrodes;
  std::vector<ElectrodeReaction> electrode_table;  // names point into `electrodes`
  std::vector<IonPairDeclaration> ion_pairs;
  std::vector<IonPair> ion_pair_table;  // names point into `ion_pairs`
  std::vector<EquilibriumDeclaration> equilibria;
  std::vector<Equilibrium> equilibrium_table;  // names point into `equilibria`
  std::vector<AdditionDeclaration> additions;
  std::vector<Addition> addition_table;  // formulas point into `additions`
  int largest_step = 0;
  std::map<std::string, int> sprite_numbers;  // from the names of sprites/NN-name.txt
  std::set<std::uint16_t> glyph_codes;        // of every character its texts use, GB2312
};

// Reads DIR/lesson.txt (and the names of DIR/sprites) into `folder`; false with `error` as
// "DIR/lesson.txt: line N: expected ...". Texts are converted through `glyphs`: a character
// it does not hold is an error naming it.
bool read_lesson_folder(const std::string& dir, const GlyphFile& glyphs, LessonFolder& folder,
                        std::string& error);

// The engine's table of a folder read by read_lesson_folder, drawing its apparatus, with its
// glyphs and the run-time files given. NOTE: `folder` and `glyphs` must outlive the table, and
// only one folder's table draws its apparatus at a time (the last one made).
Lesson folder_lesson(const LessonFolder& folder, const GlyphFile& glyphs, const char* sprite_file,
                     const char* scene_file);

// Draws the apparatus of `folder` for scene s, as the table made by folder_lesson does.
void draw_folder_apparatus(const LessonFolder& folder, int s);

// The name of a colour number ("light cyan" is "lightcyan"), as lesson.txt writes it.
const char* colour_name(std::uint16_t colour);

}  // namespace lesson
