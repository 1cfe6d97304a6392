// The place recognition on captions drawn by the lessons' own writer and engine: each stage of
// every lesson alone, later stages over earlier ones, the conclusion line flashing between the
// pages, and a caption that is not exactly what the lesson draws.
#include <gtest/gtest.h>

#include "dissolve/texts.h"
#include "lesson/lesson.h"
#include "lesson/write_glyphs.h"
#include "platform/graphics/graph.h"
#include "subtitles/places.h"
#include "tests/dissolve/dissolve_test_support.h"
#include "tests/dissolve/frame_player.h"
#include "tests/subtitles/series_lessons.h"

using namespace dissolve;
using namespace lesson;

namespace {

using subtitles::Place;

subtitles::Page page_of(int page) {
  return {page_bytes(page), ega::kPageBytes};
}

// A place of dissolve, by its name in the subtitle files.
Place named(const std::string& name) {
  return subtitles::place_named("dissolve: " + name).value_or(Place::kNone);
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

// Every caption stage of every lesson, the compiled one's and the series' lesson folders',
// drawn alone on page 0 by the engine from the lesson's table, is its place: its lines, the last
// column of a sentence under the highlighted word written right after it, and its legend's
// names.
TEST_F(Places, EachStageOfEveryLessonDrawnAloneIsItsPlace) {
  std::vector<const lesson::Lesson*> every(subtitles::lessons().begin(),
                                           subtitles::lessons().end());
  every.insert(every.end(), series_lesson_folders().begin(), series_lesson_folders().end());
  int stages = 0;
  for (const lesson::Lesson* lesson : every) {
    use_glyph_table(lesson->glyphs);
    for (const CaptionArea& area : lesson->caption_areas) {
      const std::string name = std::string(lesson->name) + ": stage " + std::to_string(area.stage);
      SCOPED_TRACE(name);
      fill_page(0, kBlack);
      lesson::draw_caption(*lesson, area.stage);
      const Place want = subtitles::place_named(name).value_or(Place::kNone);
      ASSERT_NE(want, Place::kNone) << "no such place";
      EXPECT_EQ(subtitles::place_name(place(0, 1)), name);
      ++stages;
    }
  }
  EXPECT_EQ(stages, 7 + 10 + 7);
}

TEST_F(Places, TheTitleIsItsPlaceAndABlankScreenNone) {
  EXPECT_EQ(place(0, 1), Place::kNone);
  draw_title();
  EXPECT_EQ(place(0, 1), named("title"));
}

TEST_F(Places, ALaterStageWinsOverTheCaptionsItLeaves) {
  draw_caption(2);
  draw_caption(3);
  EXPECT_EQ(place(0, 1), named("stage 3"));
  draw_caption(5);
  draw_caption(6);
  EXPECT_EQ(place(0, 1), named("stage 6"));
  draw_conclusion_line();
  EXPECT_EQ(place(0, 1), named("conclusion"));
}

TEST_F(Places, TheFlashingConclusionLineHoldsOnEitherPageOverStageSix) {
  // Page 0 carries the line, page 1 the same captions without it.
  draw_caption(5);
  draw_caption(6);
  draw_conclusion_line();
  SetActivePage(1);
  draw_caption(5);
  draw_caption(6);
  EXPECT_EQ(place(0, 1), named("conclusion"));
  EXPECT_EQ(place(1, 0), named("conclusion"));
  EXPECT_EQ(place(1, 1), named("stage 6"));
  // Once the page on view shows stage 5 again, the line left on the other page no longer counts.
  draw_caption(5);
  EXPECT_EQ(place(1, 0), named("stage 5"));
}

TEST_F(Places, OnePixelOffACaptionIsNotThatCaption) {
  draw_caption(6);
  draw_conclusion_line();
  ASSERT_EQ(place(0, 1), named("conclusion"));
  // The last column of the line's last character, which nothing paints over.
  const int last_column = 106 + 15 * (kConclusionLine.length / 2 - 1) + 15;
  set_pixel(0, last_column, 110, pixel(0, last_column, 110) == kRed ? kWhite : kRed);
  EXPECT_EQ(place(0, 1), named("stage 6"));
  // Stage 6's captions with one of them a row too low are no stage 6 either.
  fill_page(0, kBlack);
  write_glyphs(106, 85, kStage6Hydration, 1, 1, kBlack, kWhite);
  write_glyphs(290, 85, kStage6Released, 1, 1, kRed, kWhite);
  ASSERT_EQ(place(0, 1), named("stage 6"));
  fill_page(0, kBlack);
  write_glyphs(106, 86, kStage6Hydration, 1, 1, kBlack, kWhite);
  write_glyphs(290, 85, kStage6Released, 1, 1, kRed, kWhite);
  EXPECT_EQ(place(0, 1), Place::kNone);
}

TEST_F(Places, APageOfTheWrongSizeShowsNothing) {
  draw_title();
  EXPECT_EQ(subtitles::place_on_screen(page_of(0).first(ega::kPageBytes - 1), page_of(1)),
            Place::kNone);
  EXPECT_EQ(subtitles::place_on_screen(page_of(0), {}), named("title"));
}

}  // namespace
