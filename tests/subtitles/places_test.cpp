// The place recognition on captions drawn by the lesson's own writer and frame player: each
// stage alone, later stages over earlier ones, the conclusion line flashing between the pages,
// and a caption that is not exactly what the lesson draws.
#include <gtest/gtest.h>

#include "dissolve/player.h"
#include "dissolve/texts.h"
#include "lesson/write_glyphs.h"
#include "platform/graph.h"
#include "subtitles/places.h"
#include "tests/dissolve/dissolve_test_support.h"

using namespace dissolve;
using namespace lesson;

namespace {

using subtitles::Place;

subtitles::Page page_of(int page) {
  return {page_bytes(page), ega::kPageBytes};
}

// The place with `visible` on view and `hidden` behind it.
Place place(int visible, int hidden) {
  return subtitles::place_on_screen(page_of(visible), page_of(hidden));
}

// Draws the title as the script does, on the active page.
void draw_title() {
  write_glyphs(30, 25, kTitleCharacter1, 4, 4, kBlack, kRed);
  write_glyphs(55, 25, kTitleCharacter2, 4, 4, kBlack, kYellow);
  write_glyphs(80, 25, kTitleCharacter3, 4, 4, kBlack, kBlue);
  write_glyphs(105, 25, kTitleCharacter4, 4, 4, kBlack, kGreen);
}

void draw_conclusion_line() {
  write_glyphs(106, 105, kConclusionLine, 1, 1, kRed, kWhite);
}

class Places : public testing::Test {
 protected:
  void SetUp() override {
    start_graphics();
    SetActivePage(0);
  }
};

// A caption stage drawn alone on page 0, and the place it gives.
struct StageCase {
  CaptionStage stage;
  Place place;
};

class PlacesOfStages : public Places, public testing::WithParamInterface<StageCase> {};

TEST_P(PlacesOfStages, EachStageDrawnAloneIsItsPlace) {
  draw_caption(GetParam().stage);
  EXPECT_EQ(place(0, 1), GetParam().place);
}

INSTANTIATE_TEST_SUITE_P(Stages, PlacesOfStages,
                         testing::Values(StageCase{1, Place::kStage1}, StageCase{2, Place::kStage2},
                                         StageCase{3, Place::kStage3}, StageCase{4, Place::kStage4},
                                         StageCase{5, Place::kStage5}, StageCase{6, Place::kStage6},
                                         StageCase{7, Place::kStage7}),
                         [](const testing::TestParamInfo<StageCase>& test) {
                           return "Stage" + std::to_string(test.param.stage);
                         });

TEST_F(Places, TheTitleIsItsPlaceAndABlankScreenNone) {
  EXPECT_EQ(place(0, 1), Place::kNone);
  draw_title();
  EXPECT_EQ(place(0, 1), Place::kTitle);
}

TEST_F(Places, ALaterStageWinsOverTheCaptionsItLeaves) {
  draw_caption(2);
  draw_caption(3);
  EXPECT_EQ(place(0, 1), Place::kStage3);
  draw_caption(5);
  draw_caption(6);
  EXPECT_EQ(place(0, 1), Place::kStage6);
  draw_conclusion_line();
  EXPECT_EQ(place(0, 1), Place::kConclusion);
}

TEST_F(Places, TheFlashingConclusionLineHoldsOnEitherPageOverStageSix) {
  // Page 0 carries the line, page 1 the same captions without it.
  draw_caption(5);
  draw_caption(6);
  draw_conclusion_line();
  SetActivePage(1);
  draw_caption(5);
  draw_caption(6);
  EXPECT_EQ(place(0, 1), Place::kConclusion);
  EXPECT_EQ(place(1, 0), Place::kConclusion);
  EXPECT_EQ(place(1, 1), Place::kStage6);
  // Once the page on view shows stage 5 again, the line left on the other page no longer counts.
  draw_caption(5);
  EXPECT_EQ(place(1, 0), Place::kStage5);
}

TEST_F(Places, OnePixelOffACaptionIsNotThatCaption) {
  draw_caption(6);
  draw_conclusion_line();
  ASSERT_EQ(place(0, 1), Place::kConclusion);
  // The last column of the line's last character, which nothing paints over.
  const int last_column = 106 + 15 * (kConclusionLine.length / 2 - 1) + 15;
  set_pixel(0, last_column, 110, pixel(0, last_column, 110) == kRed ? kWhite : kRed);
  EXPECT_EQ(place(0, 1), Place::kStage6);
  // Stage 6's captions with one of them a row too low are no stage 6 either.
  fill_page(0, kBlack);
  write_glyphs(106, 85, kStage6Hydration, 1, 1, kBlack, kWhite);
  write_glyphs(290, 85, kStage6Released, 1, 1, kRed, kWhite);
  ASSERT_EQ(place(0, 1), Place::kStage6);
  fill_page(0, kBlack);
  write_glyphs(106, 86, kStage6Hydration, 1, 1, kBlack, kWhite);
  write_glyphs(290, 85, kStage6Released, 1, 1, kRed, kWhite);
  EXPECT_EQ(place(0, 1), Place::kNone);
}

TEST_F(Places, APageOfTheWrongSizeShowsNothing) {
  draw_title();
  EXPECT_EQ(subtitles::place_on_screen(page_of(0).first(ega::kPageBytes - 1), page_of(1)),
            Place::kNone);
  EXPECT_EQ(subtitles::place_on_screen(page_of(0), {}), Place::kTitle);
}

}  // namespace
