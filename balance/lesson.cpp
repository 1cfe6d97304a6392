// The dissolution-equilibrium lesson, as tables: potassium nitrate in water dissolves until the
// solution is saturated; then ions leave the crystal and return to it at the same rate, more
// solid changes nothing, and warming (the salt is far more soluble hot) dissolves more of it.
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
    {3,     106,   0,  1,   kBlack,     kStage3Return},
    {3,     106,  22,  1,   kBlack,     kStage3Faster},
    {4,     106,   0,  1,   kBlack,     kStage4Equal},
    {4,     106,  22,  1,   kBlack,     kStage4Exchange},
    {4,     376,  22,  1,   kRed,       kStage4Dynamic},
    {5,     106,   0,  1,   kBlack,     kStage5MoreSolid},
    {6,     106,   0,  1,   kBlack,     kStage6Warm},
    {6,     106,  22,  1,   kBlack,     kStage6Shift},
    {7,      25,   0,  2,   kBlue,      kStage7Heading},
    {7,      35,  19,  2,   kBlack,     kStage7Line1},
    {7,      35,  38,  2,   kBlack,     kStage7Line2},
    {7,      35,  57,  2,   kBlack,     kStage7Line3},
};

constexpr LegendRow kLegend[] = {
    // stage sprite             image at    name             name at
    {1,     kPotassiumSprite,    588, 150,   kPotassiumIon,   580, 190},
    {1,     kNitrateSprite,      586, 222,   kNitrateIon,     562, 248},
    {1,     kWaterFacingDown,    590, 280,   kWaterMolecule,  580, 300},
};

// The whole beaker with room above the water for the legend beside it, or for solid falling in;
// below the header band, where the caption stays.
constexpr Box kWithLegend = {0, 60, 560, ega::kMaxY};
constexpr Box kFromAbove = {0, 60, ega::kMaxX, ega::kMaxY};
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
    {kPotassiumSprite, "K"},
    {kNitrateSprite, "NO3"},
    {kFirstWaterSprite + 0, "H2O"}, {kFirstWaterSprite + 1, "H2O"},
    {kFirstWaterSprite + 2, "H2O"}, {kFirstWaterSprite + 3, "H2O"},
    {kFirstWaterSprite + 4, "H2O"}, {kFirstWaterSprite + 5, "H2O"},
    {kFirstWaterSprite + 6, "H2O"}, {kFirstWaterSprite + 7, "H2O"},
};
// clang-format on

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
    .particles = kParticles,
    .largest_step = kLargestStep,
};

}  // namespace

const lesson::Lesson& the_lesson() {
  return kLesson;
}

}  // namespace balance
