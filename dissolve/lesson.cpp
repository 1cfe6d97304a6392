// The dissolution lesson "溶解过程" as tables of the lesson engine: its title, its seven
// caption stages, the legend of the first, its thirteen runs (runs.h), the conclusion line, the
// glyph table, its data files, the beaker, the extra clearing and the energy indicator.
#include "dissolve/lesson.h"

#include "dissolve/dissolve_glyphs.h"
#include "dissolve/runs.h"
#include "dissolve/texts.h"
#include "lesson/scenes.h"
#include "lesson/sprites.h"
#include "platform/graphics/graph.h"

namespace dissolve {
namespace {

using lesson::CaptionArea;
using lesson::CaptionLine;
using lesson::LegendRow;
using lesson::TitleCharacter;

constexpr TitleCharacter kTitle[] = {
    {30, 25, kTitleCharacter1, kRed},
    {55, 25, kTitleCharacter2, kYellow},
    {80, 25, kTitleCharacter3, kBlue},
    {105, 25, kTitleCharacter4, kGreen},
};

// clang-format off
constexpr CaptionArea kCaptionAreas[] = {
    // stage  clear                          viewport                       legend
    {1,      {0,  0, ega::kMaxX, 150},      {0,  0, ega::kMaxX, ega::kMaxY}, true},
    {2,      {0,  0, ega::kMaxX, 150},      {0,  0, ega::kMaxX, 150},        false},
    {3,      {0, 40, ega::kMaxX, 150},      {0, 40, ega::kMaxX, 150},        false},
    {4,      {0, 40, ega::kMaxX, 150},      {0, 40, ega::kMaxX, 150},        false},
    {5,      {0, 40, ega::kMaxX, 150},      {0, 40, ega::kMaxX, 150},        false},
    {6,      {0, 85, ega::kMaxX, 150},      {0,  0, ega::kMaxX, 150},        false},
    {7,      {0,  0, ega::kMaxX, 150},      {0,  0, ega::kMaxX, 150},        false},
};
constexpr CaptionLine kCaptionLines[] = {
    // stage  x    y  scale background  text
    {1,      25,   0,  2,   kBlack,     kStage1Heading},
    {2,      25,   0,  2,   kBlack,     kStage2Heading},
    {2,     106,  40,  1,   kBlack,     kStage2Motion},
    {3,     106,   0,  1,   kBlack,     kStage3Solid},
    {4,     106,   0,  1,   kBlack,     kStage4Surround},
    {5,     106,   0,  1,   kBlack,     kStage5Heading},
    {5,     106,  25,  1,   kBlack,     kStage5Diffusion},
    {5,     290,  25,  1,   kRed,       kStage5Absorbed},
    {6,     106,  85,  1,   kBlack,     kStage6Hydration},
    {6,     290,  85,  1,   kRed,       kStage6Released},
    {7,      25,   0,  2,   kBlue,      kStage7Heading},
    {7,      35,  19,  2,   kBlack,     kStage7Line1},
    {7,      35,  38,  2,   kBlack,     kStage7Line2},
    {7,      35,  57,  2,   kBlack,     kStage7Line3},
};

// The legend of stage 1: the chloride ion, the sodium ion, the water molecule.
constexpr LegendRow kLegend[] = {
    // stage sprite            image at    name            name at
    {1,      kChlorideSprite,  580, 145,   kChlorideIon,   580, 190},
    {1,      kSodiumSprite,    590, 222,   kSodiumIon,     580, 248},
    {1,      kWaterSprite,     590, 280,   kWaterMolecule, 580, 300},
};
// clang-format on

// What the sprites of data/sprites show: the water molecule turned eight ways (sprite 1 and
// 4 to 10), the chloride ion and the sodium ion.
constexpr lesson::Particle kParticles[] = {
    {1, "H2O"}, {2, "Cl", -1}, {3, "Na", +1}, {4, "H2O"}, {5, "H2O"},
    {6, "H2O"}, {7, "H2O"},    {8, "H2O"},    {9, "H2O"}, {10, "H2O"},
};

// The crystal is dropped into the water at scene 7.
constexpr lesson::Addition kAdditions[] = {{7, "NaCl"}};

// The original's story moves its particles far from one scene to the next: the crystal falls
// 46 pixels a scene, and an ion pulled out of it is carried off up to 80 pixels a scene with
// the waters of its shell.
constexpr int kLargestStep = 80;

// The runs of the script's table marked so clear this strip at the left of the header band on
// every frame.
constexpr lesson::Box kExtraClear = {0, 45, 105, 150};

void draw_apparatus(int) {
  lesson::draw_beaker();
}

const lesson::Lesson kLesson = {
    .name = "dissolve",
    .title = kTitle,
    .caption_areas = kCaptionAreas,
    .caption_lines = kCaptionLines,
    .legend = kLegend,
    .runs = kRuns,
    .conclusion = kConclusionLine,
    .glyphs = {kDissolveGlyphs.table, kDissolveGlyphs.codes},
    .sprite_file = lesson::kSpriteFileName,
    .scene_file = lesson::kSceneFileName,
    .draw_apparatus = draw_apparatus,
    .extra_clear_box = kExtraClear,
    .first_indicator_scene = lesson::kFirstIndicatorScene,
    .chemistry = {.particles = kParticles, .largest_step = kLargestStep, .additions = kAdditions},
};

}  // namespace

const lesson::Lesson& the_lesson() {
  return kLesson;
}

}  // namespace dissolve
