// The lesson on galvanic and electrolytic cells, as tables. Scenes 1 to 30: a zinc-copper cell,
// zinc in zinc sulfate and copper in copper sulfate joined by a salt bridge of potassium chloride,
// the wire between the plates through a lamp; a zinc atom gives up two electrons and goes into
// solution as Zn2+ while a Cu2+ takes two from the wire and is deposited as copper, and two Cl-
// of the bridge go over to the zinc side and two K+ to the copper side, so that both solutions
// stay neutral. Scenes 31 to 60: the electrolysis of copper chloride solution between carbon
// rods fed by a battery; a Cu2+ is deposited at the cathode as two Cl- leave the anode as one
// Cl2, the two reactions going on together. The story (data/cells/scenes/story.txt) is laid out
// by tools/shapes/cells_story.py in the apparatus drawn here.
#include "cells/lesson.h"

#include "cells/texts.h"
#include "lesson/equations.h"
#include "lesson/scenes.h"
#include "platform/graphics/graph.h"

namespace cells {
namespace {

using lesson::Box;
using lesson::CaptionArea;
using lesson::CaptionLine;
using lesson::EquationLine;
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

// The seven characters at scale 4, 76 pixels apart.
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

// The electrode reactions, on a line of their own under the stage that describes the electrode.
constexpr EquationLine kEquations[] = {
    // stage  x    y  text
    {2,     121,  44, "Zn - 2e^- = Zn^2+"},        // the negative electrode, oxidation
    {3,     121,  44, "Cu^2+ + 2e^- = Cu"},        // the positive electrode, reduction
    {7,     121,  44, "Cu^2+ + 2e^- = Cu"},        // the cathode
    {8,     121,  44, "2Cl^- - 2e^- = Cl_2!"},     // the anode, chlorine given off
};

// In the header band under the setup line, in columns 130 pixels apart: each sprite centred in a
// slot of 28 pixels, its name beside it, on two rows.
constexpr std::int16_t kLegendColumn[] = {106, 236, 366, 496};
constexpr std::int16_t kLegendRowTop[] = {64, 90};  // the rows' names stand here
constexpr int kLegendSlot = 28;

// The image and name of a legend entry in column `column` of row `row`, its sprite w x h.
constexpr LegendRow legend_entry(lesson::CaptionStage stage, int row, int column, int sprite,
                                 int width, int height, ShortText name) {
  const std::int16_t x = kLegendColumn[column];
  const std::int16_t y = kLegendRowTop[row];
  return {stage,
          sprite,
          static_cast<std::int16_t>(x + (kLegendSlot - width) / 2),
          static_cast<std::int16_t>(y + 1 + (16 - height) / 2),
          name,
          static_cast<std::int16_t>(x + kLegendSlot + 2),
          y};
}

constexpr LegendRow kLegend[] = {
    legend_entry(1, 0, 0, kZincAtomSprite, 17, 12, kZincAtom),
    legend_entry(1, 0, 1, kZincIonSprite, 13, 9, kZincIon),
    legend_entry(1, 0, 2, kSulfateSprite, 21, 15, kSulfateIon),
    legend_entry(1, 0, 3, kElectronSprite, 7, 5, kElectron),
    legend_entry(1, 1, 0, kCopperAtomSprite, 17, 12, kCopperAtom),
    legend_entry(1, 1, 1, kCopperIonSprite, 13, 9, kCopperIon),
    legend_entry(1, 1, 2, kPotassiumSprite, 17, 12, kPotassiumIon),
    legend_entry(1, 1, 3, kChlorideSprite, 19, 14, kChlorideIon),
    legend_entry(6, 0, 0, kCopperAtomSprite, 17, 12, kCopperAtom),
    legend_entry(6, 0, 1, kCopperIonSprite, 13, 9, kCopperIon),
    legend_entry(6, 0, 2, kElectronSprite, 7, 5, kElectron),
    legend_entry(6, 1, 0, kChlorideSprite, 19, 14, kChlorideIon),
    legend_entry(6, 1, 1, kChlorineSprite, 27, 11, kChlorineMolecule),
};

// Below the caption band, where the apparatus stands.
constexpr Box kBelowCaption = {0, 151, ega::kMaxX, ega::kMaxY};

constexpr Run kRuns[] = {
    // first last delay box            stage conclusion prompt
    {1,      6,  100,  kBelowCaption,  1,    false,     true},   // the zinc-copper cell
    {7,     12,  100,  kBelowCaption,  2,    false,     true},   // zinc gives up electrons
    {13,    18,  100,  kBelowCaption,  3,    false,     true},   // copper is deposited
    {19,    24,  100,  kBelowCaption,  4,    false,     true},   // the ions of the bridge
    {25,    30,  100,  kBelowCaption,  5,    false,     true},   // chemical to electrical
    {31,    36,  100,  kBelowCaption,  6,    false,     true},   // electrolysis of CuCl2
    {37,    42,  100,  kBelowCaption,  7,    false,     true},   // copper at the cathode
    {43,    48,  100,  kBelowCaption,  8,    false,     true},   // chlorine at the anode
    {49,    54,  100,  kBelowCaption,  9,    false,     true},   // electrical to chemical
    {55,    60,  100,  kBelowCaption,  0,    true,      true},   // the two compared
    {1,     30,   40,  kBelowCaption,  10,   false,     false},  // the conclusion over both
    {31,    60,   40,  kBelowCaption,  0,    false,     true},
};
// clang-format on

constexpr std::int16_t kLastGalvanicScene = 30;

// The apparatus, in pixels: beakers open at the top, their solution's surface, electrodes, wire.
constexpr int kBeakerTop = 200;
constexpr int kBeakerBottom = 335;
constexpr int kCornerRadius = 8;
constexpr int kSurface = 220;
constexpr int kWireY = 160;
constexpr int kGalvanicLeft[] = {30, 250};  // the beakers' walls
constexpr int kGalvanicRight[] = {310, 530};
constexpr int kElectrolyticWalls[] = {130, 430};
constexpr int kZincPlate[] = {90, 99};  // its sides; from kPlateTop to kPlateFoot
constexpr int kCopperPlate[] = {460, 469};
constexpr int kPlateTop = 165;
constexpr int kPlateFoot = 310;
constexpr int kCathodeRod[] = {200, 209};
constexpr int kAnodeRod[] = {350, 359};
constexpr int kRodTop = 170;
// The salt bridge, an upturned U of tube: its outer and inner lines. Its inside is 30 pixels
// across, room for a lane of K+ over a lane of Cl- along its top.
constexpr int kBridgeOuter[] = {196, 166, 364};  // left side, top, right side
constexpr int kBridgeInner[] = {227, 197, 333};
constexpr int kBridgeFoot = 300;  // where its legs open into the solutions
constexpr int kLampX = 280;
constexpr int kLampRadius = 7;
// The battery: the short plate is its negative pole, joined to the cathode on the left.
constexpr int kBatteryNegative = 276;
constexpr int kBatteryPositive = 284;

// The charges' and the compartments' declarations for `shapes check`.
constexpr Particle kParticles[] = {
    {kZincAtomSprite, "Zn"},      {kZincIonSprite, "Zn", +2},  {kCopperAtomSprite, "Cu"},
    {kCopperIonSprite, "Cu", +2}, {kSulfateSprite, "SO4", -2}, {kElectronSprite, "", -1},
    {kPotassiumSprite, "K", +1},  {kChlorideSprite, "Cl", -1}, {kChlorineSprite, "Cl2"},
};

// The scenes of the two parts.
constexpr std::int16_t kGalvanicFirst = 1;
constexpr std::int16_t kGalvanicLast = kLastGalvanicScene;
constexpr std::int16_t kElectrolysisFirst = kLastGalvanicScene + 1;
constexpr std::int16_t kElectrolysisLast = lesson::kSceneCount;

// A particle belongs to the first compartment whose box holds its centre: the bridge's inside
// first (its two legs and its top), whose legs dip into the two solutions.
constexpr Box kBridgeLeftLeg = {kBridgeOuter[0] + 1, kBridgeOuter[1] + 1, kBridgeInner[0] - 1,
                                kBridgeFoot};
constexpr Box kBridgeTop = {kBridgeOuter[0] + 1, kBridgeOuter[1] + 1, kBridgeOuter[2] - 1,
                            kBridgeInner[1] - 1};
constexpr Box kBridgeRightLeg = {kBridgeInner[2] + 1, kBridgeOuter[1] + 1, kBridgeOuter[2] - 1,
                                 kBridgeFoot};
constexpr Box kZincSolution = {kGalvanicLeft[0] + 1, kSurface + 1, kGalvanicLeft[1] - 1,
                               kBeakerBottom - 1};
constexpr Box kCopperSolution = {kGalvanicRight[0] + 1, kSurface + 1, kGalvanicRight[1] - 1,
                                 kBeakerBottom - 1};
constexpr Box kChlorideSolution = {kElectrolyticWalls[0] + 1, kSurface + 1,
                                   kElectrolyticWalls[1] - 1, kBeakerBottom - 1};

// clang-format off
constexpr lesson::Compartment kCompartments[] = {
    // name                           first               last               box
    {"the salt bridge",              kGalvanicFirst,     kGalvanicLast,     kBridgeLeftLeg},
    {"the salt bridge",              kGalvanicFirst,     kGalvanicLast,     kBridgeTop},
    {"the salt bridge",              kGalvanicFirst,     kGalvanicLast,     kBridgeRightLeg},
    {"the zinc sulfate solution",    kGalvanicFirst,     kGalvanicLast,     kZincSolution},
    {"the copper sulfate solution",  kGalvanicFirst,     kGalvanicLast,     kCopperSolution},
    {"the copper chloride solution", kElectrolysisFirst, kElectrolysisLast, kChlorideSolution},
};

// Two electrons for each zinc atom used up and each copper atom or chlorine molecule made. The
// galvanic cell's negative electrode is its anode, its positive electrode its cathode.
constexpr lesson::ElectrodeReaction kElectrodeReactions[] = {
    // electrode               cathode first               last               sprite      electrons
    {"the negative electrode", false, kGalvanicFirst,     kGalvanicLast,     kZincAtomSprite,   -2},
    {"the positive electrode", true,  kGalvanicFirst,     kGalvanicLast,     kCopperAtomSprite,  2},
    {"the cathode",            true,  kElectrolysisFirst, kElectrolysisLast, kCopperAtomSprite,  2},
    {"the anode",              false, kElectrolysisFirst, kElectrolysisLast, kChlorineSprite,    2},
};
// clang-format on

constexpr int kLargestStep = 24;  // pixels from one scene to the next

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

// An electrode: a solid plate or rod between the sides x1 and x2 from y1 down to y2, joined to
// the wire above it.
void draw_electrode(const int (&sides)[2], int y1, int y2, std::uint16_t colour) {
  SetFillStyle(kSolidFill, colour);
  Bar(sides[0], y1, sides[1], y2);
  SetColor(kWhite);
  Line((sides[0] + sides[1]) / 2, kWireY, (sides[0] + sides[1]) / 2, y1 - 1);
}

// The name of an electrode, in white, its top-left corner at (x, y).
void write_name(int x, int y, ShortText name) {
  lesson::write_glyphs(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), name, 1, 1,
                       kBlack, kWhite);
}

// "e-" and an arrow beside it under the wire, the way the electrons flow: the label where they
// come from (x `tail`), the arrow's head at x `head`, level with y; in the electrons' yellow.
void draw_electron_flow(int tail, int head, int y) {
  constexpr int kHeadSize = 4;
  constexpr int kGap = 4;
  constexpr std::string_view kLabel = "e^-";
  const int width = lesson::equation_width(kLabel);
  const bool rightwards = head > tail;
  const int label_x = rightwards ? tail : tail - width;
  const int start = rightwards ? tail + width + kGap : tail - width - kGap;
  lesson::write_equation(static_cast<std::int16_t>(label_x), static_cast<std::int16_t>(y - 9),
                         kLabel, kYellow);
  const int back = rightwards ? -kHeadSize : kHeadSize;  // from the head back along the shaft
  SetColor(kYellow);
  Line(start, y, head, y);
  Line(head, y, head + back, y - kHeadSize);
  Line(head, y, head + back, y + kHeadSize);
}

// The lamp on the wire, lit: its glass in white, the light inside it in yellow.
void draw_lamp() {
  SetColor(kYellow);
  for (int dy = -(kLampRadius - 2); dy <= kLampRadius - 2; ++dy) {
    int half = 0;
    while ((half + 1) * (half + 1) + dy * dy <= (kLampRadius - 2) * (kLampRadius - 2)) ++half;
    Line(kLampX - half, kWireY + dy, kLampX + half, kWireY + dy);
  }
  SetColor(kWhite);
  Arc(kLampX, kWireY, 0, 360, kLampRadius);
}

// The zinc-copper cell: two beakers, the zinc plate (the negative electrode) and the copper
// plate (the positive one) with their names, the wire through the lamp with the electrons'
// way along it, and the salt bridge.
void draw_galvanic_cell() {
  draw_beaker_between(kGalvanicLeft[0], kGalvanicLeft[1]);
  draw_beaker_between(kGalvanicRight[0], kGalvanicRight[1]);
  draw_electrode(kZincPlate, kPlateTop, kPlateFoot, kLightGray);
  draw_electrode(kCopperPlate, kPlateTop, kPlateFoot, kBrown);
  SetColor(kWhite);
  const int zinc_wire = (kZincPlate[0] + kZincPlate[1]) / 2;
  const int copper_wire = (kCopperPlate[0] + kCopperPlate[1]) / 2;
  Line(zinc_wire, kWireY, kLampX - kLampRadius, kWireY);
  Line(kLampX + kLampRadius, kWireY, copper_wire, kWireY);
  draw_lamp();
  SetColor(kLightGray);
  Line(kBridgeOuter[0], kBridgeFoot, kBridgeOuter[0], kBridgeOuter[1]);
  Line(kBridgeOuter[0], kBridgeOuter[1], kBridgeOuter[2], kBridgeOuter[1]);
  Line(kBridgeOuter[2], kBridgeOuter[1], kBridgeOuter[2], kBridgeFoot);
  Line(kBridgeInner[0], kBridgeFoot, kBridgeInner[0], kBridgeInner[1]);
  Line(kBridgeInner[0], kBridgeInner[1], kBridgeInner[2], kBridgeInner[1]);
  Line(kBridgeInner[2], kBridgeInner[1], kBridgeInner[2], kBridgeFoot);
  write_name(52, 170, kNegativeElectrode);
  write_name(476, 170, kPositiveElectrode);
  draw_electron_flow(106, 186, 175);  // from the zinc plate towards the lamp
  draw_electron_flow(372, 452, 175);  // and on to the copper plate
}

// The electrolytic cell: one beaker, the two carbon rods with their names, the battery between
// their wires with its poles' signs, and the electrons' way: from the anode to the positive
// pole, from the negative pole to the cathode.
void draw_electrolytic_cell() {
  draw_beaker_between(kElectrolyticWalls[0], kElectrolyticWalls[1]);
  draw_electrode(kCathodeRod, kRodTop, kPlateFoot, kDarkGray);
  draw_electrode(kAnodeRod, kRodTop, kPlateFoot, kDarkGray);
  SetColor(kWhite);
  Line((kCathodeRod[0] + kCathodeRod[1]) / 2, kWireY, kBatteryNegative - 1, kWireY);
  Line(kBatteryNegative, 155, kBatteryNegative, 165);  // the short plate, negative
  Line(kBatteryNegative + 1, 155, kBatteryNegative + 1, 165);
  Line(kBatteryPositive, 151, kBatteryPositive, 169);  // the long plate, positive
  Line(kBatteryPositive + 1, 151, kBatteryPositive + 1, 169);
  Line(kBatteryPositive + 1, kWireY, (kAnodeRod[0] + kAnodeRod[1]) / 2, kWireY);
  Line(kBatteryNegative - 11, 154, kBatteryNegative - 5, 154);  // its signs: -
  Line(kBatteryPositive + 6, 154, kBatteryPositive + 12, 154);  // and +
  Line(kBatteryPositive + 9, 151, kBatteryPositive + 9, 157);
  write_name(162, 170, kCathode);
  write_name(367, 170, kAnode);
  draw_electron_flow(268, 214, 177);  // from the battery to the cathode
  draw_electron_flow(345, 294, 177);  // from the anode to the battery
}

// Drawn in the OR write mode (kOrMode), so that lines drawn over themselves stay as they are.
void draw_apparatus(int s) {
  SetWriteMode(kOrMode);
  SetViewPort(0, 0, ega::kMaxX, ega::kMaxY, true);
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
    .equations = kEquations,
    .legend = kLegend,
    .runs = kRuns,
    .conclusion = kConclusionLine,
    .glyphs = {kCellsGlyphs.table, kCellsGlyphs.codes},
    .sprite_file = kSpriteFileName,
    .scene_file = kSceneFileName,
    .draw_apparatus = draw_apparatus,
    .chemistry = {.particles = kParticles,
                  .largest_step = kLargestStep,
                  .compartments = kCompartments,
                  .electrode_reactions = kElectrodeReactions},
};

}  // namespace

const lesson::Lesson& the_lesson() {
  return kLesson;
}

}  // namespace cells
