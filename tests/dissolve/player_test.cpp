// The frame player: page alternation, captions on the first two frames, the animation box, the
// sprites drawn with XOR, the extra clearing of two runs, the indicator, the beaker outline and
// the graphics state it leaves.
#include "tests/dissolve/frame_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dissolve/texts.h"
#include "lesson/scenes.h"
#include "lesson/sprites.h"
#include "lesson/write_glyphs.h"
#include "tests/dissolve/demonstration_data.h"
#include "tests/dissolve/dissolve_test_support.h"
#include "tests/support/fake_pause_clock.h"

using namespace dissolve;
using namespace lesson;

namespace {

constexpr std::uint8_t kBackdrop = kLightGray;

enum Sprite {
  kBlueSquare = 1,   // 4 x 4, colour 9
  kChloride = 2,     // 3 x 3, colour 2
  kSodium = 3,       // 3 x 3, colour 3
  kBrownSquare = 4,  // 4 x 4, colour 6: over the blue square it makes 9 xor 6 = 15
  kWater = 5,        // 3 x 3, colour 5
  kGauge = 6,        // 6 x 6, colour 14
  kLevel = 7,        // 7 x 7, white outline: the indicator's fill goes inside
  kSpriteCount = 7,
};

class Player : public testing::Test {
 protected:
  void SetUp() override {
    start_graphics();
    {
      WorkingFolder folder;
      write_file("shapes.out", demonstration_sprites());
      load_sprites();
    }
    ASSERT_NE(sprite_image(kSpriteCount), nullptr);
    reset_scenes();
    fill_page(0, kBackdrop);
    fill_page(1, kBackdrop);
    SetActivePage(0);
    SetVisualPage(0);
    visual_page = 0;
    active_page = 1;
  }

  static void place(int s, int e, std::int16_t x, std::int16_t y, std::int16_t sprite) {
    scene_entry(s, e) = {x, y, sprite, kFilledEntry};
  }

  // A run with no pause, no caption and the box of the later runs.
  static void play(std::int16_t first, std::int16_t last, CaptionStage stage = 0) {
    play_frames(first, last, 0, 0, 151, 639, 349, stage);
  }
};

TEST_F(Player, AlternatesPagesAndEndsWithTheLastFrameActiveAndShown) {
  for (int s = 1; s <= 4; ++s)
    place(s, 1, static_cast<std::int16_t>(100 + 20 * s), 200, kBlueSquare);
  const ega::DisplayHeader& header = ega::program_display().header();

  play(1, 3);  // scene 1 on page 1, scene 2 on page 0, scene 3 on page 1
  EXPECT_EQ(header.active_page, 1);
  EXPECT_EQ(header.visible_page, 1);
  EXPECT_EQ(visual_page, 1);
  EXPECT_EQ(active_page, 0);
  EXPECT_EQ(pixel(1, 160, 200), kLightBlue);
  EXPECT_EQ(pixel(1, 120, 200), kBlack);
  EXPECT_EQ(pixel(0, 140, 200), kLightBlue);

  play(4, 4);  // the next run goes on with the other page
  EXPECT_EQ(header.active_page, 0);
  EXPECT_EQ(header.visible_page, 0);
  EXPECT_EQ(pixel(0, 180, 200), kLightBlue);
  EXPECT_EQ(pixel(0, 140, 200), kBlack);
}

// Each frame pauses its run's delay unit times 5 ms once it is drawn; the pauses follow each
// other on one chain of deadlines.
TEST_F(Player, PausesTheDelayUnitTimesFiveMillisecondsAfterEachFrame) {
  FakePauseClock clock;
  play_frames(1, 4, 3, 0, 151, 639, 349, 0);
  constexpr std::int64_t kFrame = 15 * FakePauseClock::kMillisecond;
  const std::vector<std::int64_t> expected = {
      FakePauseClock::kStart + kFrame, FakePauseClock::kStart + 2 * kFrame,
      FakePauseClock::kStart + 3 * kFrame, FakePauseClock::kStart + 4 * kFrame};
  EXPECT_EQ(clock.deadlines(), expected);
}

TEST_F(Player, FirstAfterLastDrawsNothingAndMakesTheShownPageActive) {
  SetActivePage(1);
  const std::string page0 = page_copy(0);
  const std::string page1 = page_copy(1);
  play(5, 4, 1);
  EXPECT_EQ(page_copy(0), page0);
  EXPECT_EQ(page_copy(1), page1);
  EXPECT_EQ(ega::program_display().header().active_page, 0);
  EXPECT_EQ(ega::program_display().header().visible_page, 0);
  EXPECT_EQ(active_page, 1);
  EXPECT_EQ(visual_page, 0);
}

struct CaptionPagesCase {
  std::int16_t first, last;
  bool on_page0, on_page1;
};

void PrintTo(const CaptionPagesCase& c, std::ostream* os) {
  *os << c.first << " to " << c.last;
}

class CaptionPages : public Player, public testing::WithParamInterface<CaptionPagesCase> {};

// The first frame draws on page 1 and the second on page 0; later frames draw no caption.
TEST_P(CaptionPages, CaptionIsDrawnOnTheFirstTwoFramesOnly) {
  const CaptionPagesCase& c = GetParam();
  play(c.first, c.last, 3);
  // Stage 3 clears (0, 40)-(639, 150) and writes its line at (106, 0) of that viewport.
  const int glyph = glyph_of(kStage3Solid, 0);
  EXPECT_EQ(cell_shows_glyph(0, 106, 41, 1, glyph, kBlack, kWhite), c.on_page0);
  EXPECT_EQ(cell_shows_glyph(1, 106, 41, 1, glyph, kBlack, kWhite), c.on_page1);
  EXPECT_EQ(pixel(0, 600, 40) == kBlack, c.on_page0);
  EXPECT_EQ(pixel(1, 600, 40) == kBlack, c.on_page1);
  EXPECT_EQ(pixel(0, 600, 39), kBackdrop);
}

INSTANTIATE_TEST_SUITE_P(Runs, CaptionPages,
                         testing::Values(CaptionPagesCase{7, 7, false, true},
                                         CaptionPagesCase{7, 8, true, true},
                                         CaptionPagesCase{7, 13, true, true}));

struct CaptionCase {
  const char* name;
  CaptionStage stage;
  ShortText text;
  int left, top, scale;  // the screen cell of the text's first character
  std::uint8_t background;
};

void PrintTo(const CaptionCase& c, std::ostream* os) {
  *os << c.name;
}

class CaptionStages : public Player, public testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionStages, TextStandsInItsStagesViewport) {
  const CaptionCase& c = GetParam();
  SetActivePage(0);
  draw_caption(c.stage);
  EXPECT_TRUE(
      cell_shows_glyph(0, c.left, c.top, c.scale, glyph_of(c.text, 0), c.background, kWhite));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CaptionStages,
    testing::Values(CaptionCase{"Stage1Heading", 1, kStage1Heading, 50, 2, 2, kBlack},
                    CaptionCase{"Stage1Legend", 1, kWaterMolecule, 580, 301, 1, kBlack},
                    CaptionCase{"Stage2Motion", 2, kStage2Motion, 106, 41, 1, kBlack},
                    CaptionCase{"Stage3", 3, kStage3Solid, 106, 41, 1, kBlack},
                    CaptionCase{"Stage5Absorbed", 5, kStage5Absorbed, 290, 66, 1, kRed},
                    CaptionCase{"Stage6Hydration", 6, kStage6Hydration, 106, 86, 1, kBlack},
                    CaptionCase{"Stage6Released", 6, kStage6Released, 290, 86, 1, kRed},
                    CaptionCase{"Stage7Heading", 7, kStage7Heading, 50, 2, 2, kBlue},
                    CaptionCase{"Stage7LastLine", 7, kStage7Line3, 70, 116, 2, kBlack}),
    [](const testing::TestParamInfo<CaptionCase>& param_info) { return param_info.param.name; });

TEST_F(Player, LegendShowsTheThreeSpritesAsCopies) {
  SetActivePage(0);
  draw_caption(1);
  EXPECT_TRUE(rectangle_is(0, 580, 145, 582, 147, kGreen));
  EXPECT_TRUE(rectangle_is(0, 590, 222, 592, 224, kCyan));
  EXPECT_TRUE(rectangle_is(0, 590, 280, 592, 282, kMagenta));
}

TEST_F(Player, StageZeroAndUnknownStagesDrawNothing) {
  const std::string before = page_copy(0);
  for (CaptionStage stage : {0, 8, -1}) draw_caption(stage);
  EXPECT_EQ(page_copy(0), before);
}

// The box is cleared before every frame, so the XOR drawing of one scene never cancels on the
// page it was drawn on two frames before; inside a frame overlapping sprites combine by XOR.
TEST_F(Player, ClearsTheBoxBeforeEveryFrameAndCombinesSpritesByXor) {
  for (int s = 1; s <= 3; ++s) {
    place(s, 1, 100, 200, kBlueSquare);
    place(s, 2, 102, 202, kBrownSquare);
  }
  play(1, 3);
  for (int page : {0, 1}) {
    EXPECT_EQ(pixel(page, 100, 200), kLightBlue);
    EXPECT_EQ(pixel(page, 103, 203), kLightBlue ^ kBrown);
    EXPECT_EQ(pixel(page, 105, 205), kBrown);
    EXPECT_EQ(pixel(page, 300, 300), kBlack);     // the backdrop inside the box is gone
    EXPECT_EQ(pixel(page, 300, 100), kBackdrop);  // and above it untouched
  }
}

TEST_F(Player, SkipsEntriesWithoutALoadedSpriteAndStopsAtTheFirstEmptyOne) {
  place(5, 1, 300, 200, 15);  // an empty slot
  place(5, 2, 310, 200, 0);   // no slot
  place(5, 3, 320, 200, 22);
  place(5, 4, 330, 200, -1);
  place(5, 5, 340, 200, kBlueSquare);
  place(5, 7, 360, 200, kBlueSquare);  // after the empty entry 6
  play(5, 5);
  EXPECT_TRUE(rectangle_is(1, 300, 200, 333, 203, kBlack));
  EXPECT_TRUE(rectangle_is(1, 340, 200, 343, 203, kLightBlue));
  EXPECT_TRUE(rectangle_is(1, 360, 200, 363, 203, kBlack));
}

struct ExtraClearCase {
  std::int16_t first, last;
  bool clears;
};

void PrintTo(const ExtraClearCase& c, std::ostream* os) {
  *os << c.first << " to " << c.last;
}

class ExtraClear : public Player, public testing::WithParamInterface<ExtraClearCase> {};

TEST_P(ExtraClear, OnlyTwoRunsClearTheStripOnEveryFrame) {
  const ExtraClearCase& c = GetParam();
  play(c.first, c.last);
  const std::uint8_t strip = c.clears ? kBlack : kBackdrop;
  for (int page : {0, 1}) {
    // The beaker's top line crosses the strip's bottom row from x 50.
    EXPECT_TRUE(rectangle_is(page, 0, 45, 105, 149, strip)) << "page " << page;
    EXPECT_TRUE(rectangle_is(page, 0, 150, 49, 150, strip)) << "page " << page;
    EXPECT_EQ(pixel(page, 106, 100), kBackdrop);
    EXPECT_EQ(pixel(page, 50, 44), kBackdrop);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ExtraClear,
                         testing::Values(ExtraClearCase{20, 27, true}, ExtraClearCase{26, 31, true},
                                         ExtraClearCase{20, 26, false},
                                         ExtraClearCase{21, 27, false}));

struct IndicatorCase {
  std::int16_t first, last;
  bool drawn;
};

void PrintTo(const IndicatorCase& c, std::ostream* os) {
  *os << c.first << " to " << c.last;
}

class Indicator : public Player, public testing::WithParamInterface<IndicatorCase> {};

// Entries 27 and 28 are drawn once more as copies, and the inside of entry 28 filled red, only
// in runs that start at scene 32 or later.
TEST_P(Indicator, DependsOnTheRunsFirstScene) {
  const IndicatorCase& c = GetParam();
  for (int s = 31; s <= 33; ++s) {
    for (int e = 1; e <= 25; ++e) place(s, e, static_cast<std::int16_t>(10 * e), 300, kWater);
    place(s, 26, 400, 200, kBlueSquare);  // under the gauge
    place(s, 27, 400, 200, kGauge);
    place(s, 28, 450, 200, kLevel);
  }
  play(c.first, c.last);
  const int page = visual_page;
  EXPECT_EQ(pixel(page, 400, 200), c.drawn ? kYellow : (kLightBlue ^ kYellow));
  EXPECT_EQ(pixel(page, 450, 200), kWhite);
  EXPECT_TRUE(rectangle_is(page, 451, 201, 455, 205, c.drawn ? kRed : kBlack));
  EXPECT_EQ(pixel(page, 449, 203), kBlack);  // the fill stays inside the outline
}

INSTANTIATE_TEST_SUITE_P(Runs, Indicator,
                         testing::Values(IndicatorCase{31, 33, false},
                                         IndicatorCase{32, 33, true}));

TEST_F(Player, IndicatorNeedsItsEntries) {
  place(40, 1, 100, 200, kBlueSquare);  // entries 27 and 28 empty: nothing more is drawn
  play(40, 40);
  EXPECT_EQ(pixel(1, 100, 200), kLightBlue);
}

// Outside the box the outline of the frame before last is still there: drawn over itself it
// stays white.
TEST_F(Player, BeakerOutlineStaysWhiteWhenDrawnOverItself) {
  play(1, 4);
  for (int page : {0, 1}) {
    for (int x : {50, 51, 300, 549, 550}) EXPECT_EQ(pixel(page, x, 150), kWhite) << x;
    EXPECT_EQ(pixel(page, 50, 151), kWhite);
    EXPECT_EQ(pixel(page, 50, 310), kWhite);
    EXPECT_EQ(pixel(page, 550, 250), kWhite);
    EXPECT_EQ(pixel(page, 62, 320), kWhite);
    EXPECT_EQ(pixel(page, 538, 320), kWhite);
    EXPECT_EQ(pixel(page, 300, 175), kLightCyan);
    EXPECT_EQ(pixel(page, 51, 175), kLightCyan);
    EXPECT_EQ(pixel(page, 549, 175), kLightCyan);
    EXPECT_EQ(pixel(page, 49, 150), kBackdrop);
    EXPECT_EQ(pixel(page, 300, 149), kBackdrop);
  }
}

// Afterwards: the whole screen as viewport, colour 11, and after a run from scene 32 the solid
// red fill.
TEST_F(Player, LeavesFullScreenLightCyanAndRedFill) {
  place(32, 27, 400, 200, kGauge);
  place(32, 28, 450, 200, kLevel);
  for (int e = 1; e <= 26; ++e) place(32, e, 300, 300, kWater);
  SetViewPort(10, 10, 20, 20, true);
  play(32, 32);
  PutPixel(0, 0, kYellow);
  EXPECT_EQ(pixel(1, 0, 0), kYellow);
  PutPixel(639, 349, kYellow);
  EXPECT_EQ(pixel(1, 639, 349), kYellow);
  SetWriteMode(kCopyMode);
  Line(600, 10, 602, 10);
  EXPECT_TRUE(rectangle_is(1, 600, 10, 602, 10, kLightCyan));
  Bar(600, 20, 602, 22);
  EXPECT_TRUE(rectangle_is(1, 600, 20, 602, 22, kRed));
}

}  // namespace
