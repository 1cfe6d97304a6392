// The lesson on galvanic and electrolytic cells, as tables. Scenes 1 to 30: a zinc-copper cell,
// zinc in zinc sulfate and copper in copper sulfate joined by a salt bridge, the wire between
// the plates through a lamp; zinc atoms give up electrons and go into solution as Zn2+, the
// electrons run through the wire to the copper plate, where Cu2+ takes them up and is deposited
// as copper, and the ions of the bridge move towards the two sides. Scenes 31 to 60: the
// electrolysis of copper chloride solution between carbon rods fed by a battery; Cu2+ moves to
// the cathode and is deposited, Cl- moves to the anode and leaves as chlorine gas.
#include "cells/lesson.h"

#include "cells/texts.h"
#include "platform/graphics/graph.h"

namespace cells {
namespace {

using lesson::Box;
using lesson::CaptionArea;
using lesson::CaptionLine;
using lesson::LegendRow;
using lesson::Particle;
using lesson::Run;
using lesson::TitleCharacter;

// Sprite numbers of data/cells/sprites, as the legends and the particle table name them.
constexpr int kZincAtomSprite = 1;
constexpr int kZincIonSprite = 2;
constexpr int kCopperAtomSprite = 3;
constexpr int kCopperIonSprite = 4;
constexpr int kSulfateSprite = 5;
constexpr int kElectronSprite = 6;
constexpr int kPotassiumSprite = 7;
constexpr int kChlorideSprite = 8;
constexpr int kChlorineSprite = 9;

// The seven characters at scale 4, 76 pixels apart, all left of x 560, where the first run's
// animation box ends (the title is left on the page that run draws beside the legend).
constexpr TitleCharacter kTitle[] = {
    {8, 25, kTitle1, kRed},       {27, 25, kTitle2, kYellow}, {46, 25, kTitle3, kBlue},
    {65, 25, kTitle4, kWhite},    {84, 25, kTitle5, kGreen},  {103, 25, kTitle6, kLightCyan},
    {122, 25, kTitle7, kMagenta},
};

constexpr Box kHeaderBand = {0, 0, ega::kMaxX, 150};
constexpr Box kCaptionBand = {0, 40, ega::kMaxX, 150};  // keeps the part's heading above it
constexpr Box kFullScreen = {0, 0, ega::kMaxX, ega::kMaxY};

// clang-format off
constexpr CaptionArea kCaptionAreas[] = {
    // stage  clear         viewport       legend
    {1,      kHeaderBand,  kFullScreen,   true},
    {2,      kCaptionBand, kCaptionBand,  false},
    {3,      kCaptionBand, kCaptionBand,  false},
    {4,      kCaptionBand, kCaptionBand,  false},
    {5,      kCaptionBand, kCaptionBand,  false},
    {6,      kHeaderBand,  kFullScreen,   true},
    {7,      kCaptionBand, kCaptionBand,  false},
    {8,      kCaptionBand, kCaptionBand,  false},
    {9,      kCaptionBand, kCaptionBand,  false},
    {10,     kHeaderBand,  kHeaderBand,   false},
};

constexpr CaptionLine kCaptionLines[] = {
    // stage  x    y  scale background  text
    {1,      25,   0,  2,   kBlack,     kStage1Heading},
    {1,     106,  40,  1,   kBlack,     kStage1Setup},
    {2,     106,   0,  1,   kBlack,     kStage2Negative},
    {2,     106,  22,  1,   kBlack,     kStage2Dissolves},
    {2,     256,  22,  1,   kRed,       kStage2Oxidation},
    {3,     106,   0,  1,   kBlack,     kStage3Flow},
    {3,     106,  22,  1,   kBlack,     kStage3Positive},
    {3,     331,  22,  1,   kRed,       kStage3Reduction},
    {4,     106,   0,  1,   kBlack,     kStage4Bridge},
    {4,     106,  22,  1,   kBlack,     kStage4Neutral},
    {5,     106,   0,  1,   kBlack,     kStage5Energy},
    {6,      25,   0,  2,   kBlack,     kStage6Heading},
    {6,     106,  40,  1,   kBlack,     kStage6Setup},
    {7,     106,   0,  1,   kBlack,     kStage7Cathode},
    {7,     106,  22,  1,   kBlack,     kStage7Deposit},
    {7,     241,  22,  1,   kRed,       kStage7Reduction},
    {8,     106,   0,  1,   kBlack,     kStage8Anode},
    {8,     106,  22,  1,   kBlack,     kStage8Chlorine},
    {8,     256,  22,  1,   kRed,       kStage8Oxidation},
    {9,     106,   0,  1,   kBlack,     kStage9Energy},
    {10,     25,   0,  2,   kBlue,      kStage10Heading},
    {10,     35,  19,  2,   kBlack,     kStage10Line1},
    {10,     35,  38,  2,   kBlack,     kStage10Line2},
    {10,     35,  57,  2,   kBlack,     kStage10Line3},
};

// Beside the animation box of the two parts' first runs, one row every 34 pixels.
constexpr LegendRow kLegend[] = {
    // stage sprite              image at    name                name at
    {1,      kZincAtomSprite,    585, 152,   kZincAtom,          575, 164},
    {1,      kZincIonSprite,     583, 186,   kZincIon,           575, 198},
    {1,      kCopperIonSprite,   583, 220,   kCopperIon,         575, 232},
    {1,      kCopperAtomSprite,  585, 254,   kCopperAtom,        575, 266},
    {1,      kElectronSprite,    587, 288,   kElectron,          575, 300},
    {6,      kCopperIonSprite,   583, 152,   kCopperIon,         575, 164},
    {6,      kCopperAtomSprite,  585, 186,   kCopperAtom,        575, 198},
    {6,      kChlorideSprite,    583, 220,   kChlorideIon,       575, 232},
    {6,      kChlorineSprite,    580, 254,   kChlorineMolecule,  575, 266},
    {6,      kElectronSprite,    587, 288,   kElectron,          575, 300},
};

// Beside the legend, or below the caption band.
constexpr Box kWithLegend = {0, 151, 560, ega::kMaxY};
constexpr Box kBelowCaption = {0, 151, ega::kMaxX, ega::kMaxY};

constexpr Run kRuns[] = {
    // first last delay box            stage conclusion prompt
    {1,      6,  100,  kWithLegend,    1,    false,     true},   // the zinc-copper cell
    {7,     12,  100,  kBelowCaption,  2,    false,     true},   // zinc gives up electrons
    {13,    18,  100,  kBelowCaption,  3,    false,     true},   // copper is deposited
    {19,    24,  100,  kBelowCaption,  4,    false,     true},   // the ions of the bridge
    {25,    30,  100,  kBelowCaption,  5,    false,     true},   // chemical to electrical
    {31,    36,  100,  kWithLegend,    6,    false,     true},   // electrolysis of CuCl2
    {37,    42,  100,  kBelowCaption,  7,    false,     true},   // copper at the cathode
    {43,    48,  100,  kBelowCaption,  8,    false,     true},   // chlorine at the anode
    {49,    54,  100,  kBelowCaption,  9,    false,     true},   // electrical to chemical
    {55,    60,  100,  kBelowCaption,  0,    true,      true},   // the two compared
    {1,     30,   40,  kBelowCaption,  10,   false,     false},  // the conclusion over both
    {31,    60,   40,  kBelowCaption,  0,    false,     true},
};

constexpr Particle kParticles[] = {
    {kZincAtomSprite, "Zn"},  {kZincIonSprite, "Zn"},   {kCopperAtomSprite, "Cu"},
    {kCopperIonSprite, "Cu"}, {kSulfateSprite, "SO4"},  {kPotassiumSprite, "K"},
    {kChlorideSprite, "Cl"},  {kChlorineSprite, "Cl2"},
};
// clang-format on

constexpr int kLargestStep = 32;  // pixels from one scene to the next
constexpr int kLastGalvanicScene = 30;

// The apparatus, in pixels: beakers open at the top, their solution's surface, electrodes, wire.
constexpr int kBeakerTop = 200;
constexpr int kBeakerBottom = 335;
constexpr int kCornerRadius = 8;
constexpr int kSurface = 220;
constexpr int kWireY = 160;

// A beaker between the walls x1 and x2, with the surface of its solution in light cyan.
void draw_beaker_between(int x1, int x2) {
  SetColor(kWhite);
  Line(x1, kBeakerBottom - kCornerRadius, x1, kBeakerTop);
  Line(x2, kBeakerTop, x2, kBeakerBottom - kCornerRadius);
  Line(x1 + kCornerRadius, kBeakerBottom, x2 - kCornerRadius, kBeakerBottom);
  Arc(x1 + kCornerRadius, kBeakerBottom - kCornerRadius, 180, 270, kCornerRadius);
  Arc(x2 - kCornerRadius, kBeakerBottom - kCornerRadius, 270, 360, kCornerRadius);
  SetColor(kLightCyan);
  Line(x1 + 1, kSurface, x2 - 1, kSurface);
}

// An electrode: a solid plate or rod from y1 down to y2, joined to the wire above it.
void draw_electrode(int x1, int x2, int y1, int y2, std::uint16_t colour) {
  SetFillStyle(kSolidFill, colour);
  Bar(x1, y1, x2, y2);
  SetColor(kWhite);
  Line((x1 + x2) / 2, kWireY, (x1 + x2) / 2, y1 - 1);
}

// The zinc-copper cell: two beakers, the zinc and copper plates, the wire through the lamp,
// and the salt bridge, an upturned U of tube dipping into both solutions.
void draw_galvanic_cell() {
  draw_beaker_between(30, 250);
  draw_beaker_between(310, 530);
  draw_electrode(90, 99, 165, 310, kLightGray);
  draw_electrode(460, 469, 165, 310, kBrown);
  SetColor(kWhite);
  Line(94, kWireY, 273, kWireY);
  Line(287, kWireY, 464, kWireY);
  Arc(280, kWireY, 0, 360, 7);  // the lamp
  SetColor(kLightGray);
  Line(199, 300, 199, 172);  // the bridge's outer side
  Line(199, 172, 361, 172);
  Line(361, 172, 361, 300);
  Line(223, 300, 223, 195);  // and its inner side
  Line(223, 195, 337, 195);
  Line(337, 195, 337, 300);
}

// The electrolytic cell: one beaker, two carbon rods, the battery between their wires (the
// short plate is its negative pole, joined to the cathode on the left).
void draw_electrolytic_cell() {
  draw_beaker_between(130, 430);
  draw_electrode(200, 209, 170, 310, kDarkGray);
  draw_electrode(350, 359, 170, 310, kDarkGray);
  SetColor(kWhite);
  Line(204, kWireY, 275, kWireY);
  Line(276, 155, 276, 165);
  Line(277, 155, 277, 165);
  Line(284, 151, 284, 169);
  Line(285, kWireY, 354, kWireY);
}

// Drawn in the OR write mode (kOrMode), so that lines drawn over themselves stay as they are.
void draw_apparatus(int s) {
  SetWriteMode(kOrMode);
  if (s <= kLastGalvanicScene) {
    draw_galvanic_cell();
  } else {
    draw_electrolytic_cell();
  }
}

const lesson::Lesson kLesson = {
    .name = "cells",
    .title = kTitle,
    .caption_areas = kCaptionAreas,
    .caption_lines = kCaptionLines,
    .legend = kLegend,
    .runs = kRuns,
    .conclusion = kConclusionLine,
    .glyphs = {kCellsGlyphs.table, kCellsGlyphs.codes},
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

}  // namespace cells
