// The dissolution-equilibrium lesson, as tables: potassium nitrate in water, held at a constant
// temperature, dissolves until the solution is saturated; then ions leave the crystal and
// return to it at the same rate, K+ and NO3- together, and more solid changes nothing, the
// added crystal exchanging ions too. Warming (the salt dissolves taking up heat, and is far more
// soluble hot) shifts the equilibrium: more solid dissolves. The story
// (data/balance/scenes/story.txt) is laid out by tools/shapes/balance_story.py.
#include "balance/lesson.h"

#include "balance/texts.h"
#include "platform/graphics/graph.h"

namespace balance {

namespace {

using lesson::Box;
using lesson::CaptionArea;
using lesson::CaptionLine;
using lesson::LegendRow;
using lesson::Particle;
using lesson::Run;
using lesson::TitleCharacter;

// Sprite numbers of data/balance/sprites, as the legend and the particle table name them.
constexpr int kPotassiumSprite = 1;
constexpr int kNitrateSprite = 2;
constexpr int kFirstWaterSprite = 3;  // the water molecule turned eight ways, 3 to 10
constexpr int kWaterFacingDown = 5;
constexpr int kHydratedPotassiumSprite = 16;  // the ions in their shells of three waters
constexpr int kHydratedNitrateSprite = 17;

constexpr TitleCharacter kTitle[] = {
    {30, 25, kTitle1, kRed},
    {55, 25, kTitle2, kYellow},
    {80, 25, kTitle3, kBlue},
    {105, 25, kTitle4, kGreen},
};

constexpr Box kHeaderBand = {0, 0, ega::kMaxX, 150};
constexpr Box kCaptionBand = {0, 40, ega::kMaxX, 150};  // keeps the stage 2 heading above it

// clang-format off
constexpr CaptionArea kCaptionAreas[] = {
    // stage  clear         viewport                          legend
    {1,      kHeaderBand,  {0, 0, ega::kMaxX, ega::kMaxY},   true},
    {2,      kHeaderBand,  kHeaderBand,                      false},
    {3,      kCaptionBand, kCaptionBand,                     false},
    {4,      kCaptionBand, kCaptionBand,                     false},
    {5,      kCaptionBand, kCaptionBand,                     false},
    {6,      kCaptionBand, kCaptionBand,                     false},
    {7,      kHeaderBand,  kHeaderBand,                      false},
};

constexpr CaptionLine kCaptionLines[] = {
    // stage  x    y  scale background  text
    {1,      25,   0,  2,   kBlack,     kStage1Heading},
    {2,      25,   0,  2,   kBlack,     kStage2Heading},
    {2,     106,  40,  1,   kBlack,     kStage2Leave},
    {2,     106,  62,  1,   kBlack,     kStage2Hydrated},
    {3,     106,   0,  1,   kBlack,     kStage3Return},
    {3,     106,  22,  1,   kBlack,     kStage3Faster},
    {4,     106,   0,  1,   kBlack,     kStage4Equal},
    {4,     106,  22,  1,   kBlack,     kStage4Exchange},
    {4,     376,  22,  1,   kRed,       kStage4Dynamic},
    {5,     106,   0,  1,   kBlack,     kStage5MoreSolid},
    {5,     106,  22,  1,   kBlack,     kStage5Exchange},
    {6,     106,   0,  1,   kBlack,     kStage6Warm},
    {6,     106,  22,  1,   kBlack,     kStage6Shift},
    {7,      25,   0,  2,   kBlue,      kStage7Heading},
    {7,      35,  19,  2,   kBlack,     kStage7Line1},
    {7,      35,  38,  2,   kBlack,     kStage7Line2},
    {7,      35,  57,  2,   kBlack,     kStage7Line3},
};

// As the dissolution lesson has its legend: the names on the rows 190, 248 and 300, each sprite
// centred over its name (on x 600, where the longest name ends at the screen's edge) with the
// same 6 pixels between them.
constexpr LegendRow kLegend[] = {
    // stage sprite             image at    name             name at
    {1,     kPotassiumSprite,    592, 173,   kPotassiumIon,   577, 190},
    {1,     kNitrateSprite,      591, 229,   kNitrateIon,     562, 248},
    {1,     kWaterFacingDown,    592, 286,   kWaterMolecule,  577, 300},
};

// The whole beaker with room above the water for the legend beside it, or for solid falling in
// (from y 143) under the caption's two lines; below the header band, where the caption stays.
constexpr Box kWithLegend = {0, 60, 560, ega::kMaxY};
constexpr Box kFromAbove = {0, 135, ega::kMaxX, ega::kMaxY};
constexpr Box kBelowCaption = {0, 151, ega::kMaxX, ega::kMaxY};

constexpr Run kRuns[] = {
    // first last delay box            stage conclusion prompt
    {1,      8,  100,  kWithLegend,    1,    false,     true},   // the crystal in water
    {9,     18,  100,  kBelowCaption,  2,    false,     true},   // ions leave the crystal
    {19,    26,  100,  kBelowCaption,  3,    false,     true},   // and some come back
    {27,    34,  100,  kBelowCaption,  4,    false,     true},   // saturated: as many each way
    {35,    42,  100,  kFromAbove,     5,    false,     true},   // more solid falls in
    {43,    52,  100,  kBelowCaption,  6,    false,     true},   // warmed: more dissolves
    {53,    58,  100,  kBelowCaption,  0,    true,      true},   // the new equilibrium
    {9,     34,   40,  kBelowCaption,  7,    false,     true},   // the conclusion over it all
};

constexpr Particle kParticles[] = {
    {kPotassiumSprite, "K", +1},
    {kNitrateSprite, "NO3", -1},
    {kFirstWaterSprite + 0, "H2O"}, {kFirstWaterSprite + 1, "H2O"},
    {kFirstWaterSprite + 2, "H2O"}, {kFirstWaterSprite + 3, "H2O"},
    {kFirstWaterSprite + 4, "H2O"}, {kFirstWaterSprite + 5, "H2O"},
    {kFirstWaterSprite + 6, "H2O"}, {kFirstWaterSprite + 7, "H2O"},
    {kHydratedPotassiumSprite, "K(H2O)3", +1},
    {kHydratedNitrateSprite, "NO3(H2O)3", -1},
};
// clang-format on

// The crystals first, then the solution round them: a particle belongs to the first that holds
// its centre. The added crystal lies on the bottom on the right from scene 40, when it lands.
constexpr lesson::Compartment kCompartments[] = {
    {"the crystal", 1, 58, {258, 289, 342, 319}},
    {"the added crystal", 40, 58, {505, 289, 547, 319}},
    {"the solution", 1, 58, {51, 176, 549, 319}},
};

// K+ and NO3- leave and join the crystals together.
constexpr lesson::IonPair kIonPairs[] = {{"the solution", "K", "N"}};

// Saturated from the end of the third stage to the start of the warming, and again from the
// end of the warming on: as many ions in solution at every prompt.
constexpr lesson::Equilibrium kEquilibria[] = {
    {"the solution", 26, 43},
    {"the solution", 52, 58},
};

constexpr int kLargestStep = 36;  // pixels from one scene to the next

// Every scene plays in the beaker of the dissolution lesson.
void draw_apparatus(int) {
  lesson::draw_beaker();
}

const lesson::Lesson kLesson = {
    .name = "balance",
    .title = kTitle,
    .caption_areas = kCaptionAreas,
    .caption_lines = kCaptionLines,
    .legend = kLegend,
    .runs = kRuns,
    .conclusion = kConclusionLine,
    .glyphs = {kBalanceGlyphs.table, kBalanceGlyphs.codes},
    .sprite_file = kSpriteFileName,
    .scene_file = kSceneFileName,
    .draw_apparatus = draw_apparatus,
    .chemistry = {.particles = kParticles,
                  .largest_step = kLargestStep,
                  .compartments = kCompartments,
                  .ion_pairs = kIonPairs,
                  .equilibria = kEquilibria},
};

}  // namespace

const lesson::Lesson& the_lesson() {
  return kLesson;
}

}  // namespace balance
