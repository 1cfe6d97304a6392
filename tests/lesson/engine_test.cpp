// The lesson engine's frame player on a tiny lesson: the extra clearing of the runs that ask
// for it, the energy indicator from the lesson's first indicator scene on, the legend of the
// stage being drawn, a caption's equations with their charges raised and counts lowered, and the
// apparatus drawn with the number of each scene.
#include "lesson/lesson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson/equations.h"
#include "lesson/scenes.h"
#include "lesson/sprites.h"
#include "tests/dissolve/dissolve_test_support.h"

using namespace lesson;

namespace {

std::string square(int size, std::uint8_t colour) {
  std::string record = {static_cast<char>(size - 1), static_cast<char>(size - 1)};
  record.append(static_cast<std::size_t>(size * size), static_cast<char>(colour));
  return record;
}

std::string outline(int size) {
  std::string record = {static_cast<char>(size - 1), static_cast<char>(size - 1)};
  for (int x = 0; x < size; ++x)
    for (int y = 0; y < size; ++y)
      record += (x == 0 || y == 0 || x == size - 1 || y == size - 1) ? char{kWhite} : char{0};
  return record;
}

enum Sprite { kBlueSquare = 1, kGreenSquare = 2, kGauge = 3, kLevel = 4 };

std::vector<int> apparatus_scenes;
void record_apparatus(int s) {
  apparatus_scenes.push_back(s);
}

constexpr lesson::Box kHeader = {0, 0, 639, 150};
constexpr lesson::CaptionArea kAreas[] = {{1, kHeader, kHeader, true}, {2, kHeader, kHeader, true}};
constexpr lesson::LegendRow kLegend[] = {{1, kBlueSquare, 600, 160, ShortText{}, 600, 170},
                                         {2, kGreenSquare, 600, 200, ShortText{}, 600, 210}};
constexpr lesson::Box kExtra = {0, 45, 105, 150};
constexpr lesson::EquationLine kEquations[] = {{2, 10, 20, "Zn^2+ Cl_2!"}};

lesson::Lesson tiny_lesson() {
  lesson::Lesson tiny{};
  tiny.name = "tiny";
  tiny.caption_areas = kAreas;
  tiny.equations = kEquations;
  tiny.legend = kLegend;
  tiny.draw_apparatus = record_apparatus;
  tiny.extra_clear_box = kExtra;
  tiny.first_indicator_scene = 2;
  return tiny;
}

class Engine : public testing::Test {
 protected:
  void SetUp() override {
    start_graphics();
    {
      WorkingFolder folder;
      write_file("tiny.out",
                 square(4, kLightBlue) + square(3, kGreen) + square(6, kYellow) + outline(7));
      load_sprites("tiny.out");
    }
    ASSERT_NE(sprite_image(kLevel), nullptr);
    reset_scenes();
    // Scenes 1 and 2: a blue square, then 25 more, the gauge and the level in entries 27, 28.
    for (int s = 1; s <= 2; ++s) {
      for (int e = 1; e <= 26; ++e)
        scene_entry(s, e) = {static_cast<std::int16_t>(10 * e), 300, kBlueSquare, kFilledEntry};
      scene_entry(s, 27) = {400, 200, kGauge, kFilledEntry};
      scene_entry(s, 28) = {450, 200, kLevel, kFilledEntry};
    }
    active_page = 1;
    visual_page = 0;
    apparatus_scenes.clear();
    fill_page(0, kLightGray);
    fill_page(1, kLightGray);
  }
};

TEST_F(Engine, ExtraClearClearsItsBoxOnEveryFrameOfTheRunsThatAskForIt) {
  const lesson::Lesson tiny = tiny_lesson();
  lesson::play_run(tiny, {1, 1, 0, {0, 250, 639, 349}, 0, false, false, false});
  EXPECT_TRUE(rectangle_is(1, 0, 45, 105, 150, kLightGray));
  lesson::play_run(tiny, {1, 2, 0, {0, 250, 639, 349}, 0, false, false, true});
  for (int page : {0, 1}) {
    EXPECT_TRUE(rectangle_is(page, 0, 45, 105, 150, kBlack)) << "page " << page;
    EXPECT_EQ(pixel(page, 106, 100), kLightGray) << "page " << page;
  }
}

TEST_F(Engine, TheIndicatorIsDrawnOnlyInRunsFromTheFirstIndicatorScene) {
  const lesson::Lesson tiny = tiny_lesson();
  lesson::play_run(tiny, {1, 2, 0, {0, 151, 639, 349}, 0, false, false, false});
  EXPECT_EQ(pixel(0, 453, 203), kBlack);  // the level's inside, left by XOR, never filled
  lesson::play_run(tiny, {2, 2, 0, {0, 151, 639, 349}, 0, false, false, false});
  EXPECT_EQ(pixel(1, 453, 203), kRed);
  EXPECT_EQ(pixel(1, 402, 202), kYellow);  // the gauge, drawn as a copy
}

TEST_F(Engine, ACaptionDrawsTheLegendOfItsOwnStage) {
  const lesson::Lesson tiny = tiny_lesson();
  SetActivePage(0);
  lesson::draw_caption(tiny, 2);
  EXPECT_EQ(pixel(0, 601, 201), kGreen);
  EXPECT_EQ(pixel(0, 601, 161), kLightGray);
  lesson::draw_caption(tiny, 1);
  EXPECT_EQ(pixel(0, 601, 161), kLightBlue);
}

// The rows of page 0 that hold white ink between columns x1 and x2 of the header band.
std::pair<int, int> ink_rows(int x1, int x2) {
  int first = -1;
  int last = -1;
  for (int y = 0; y <= 150; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (pixel(0, x, y) != kWhite) continue;
      if (first < 0) first = y;
      last = y;
    }
  }
  return {first, last};
}

TEST_F(Engine, ACaptionWritesItsEquationsWithChargesRaisedAndCountsLowered) {
  const lesson::Lesson tiny = tiny_lesson();
  SetActivePage(0);
  lesson::draw_caption(tiny, 2);
  // "Zn" at twice the font's size from x 10, the charge "2+" after it at its own size, a narrow
  // blank, "Cl" with its count "2" and the arrow of a gas: 32 + 14 + 8 + 32 + 7 + 16 pixels.
  EXPECT_EQ(lesson::equation_width("Zn^2+ Cl_2!"), 109);
  const auto [symbol_top, symbol_foot] = ink_rows(10, 41);
  const auto [charge_top, charge_foot] = ink_rows(42, 55);
  const auto [count_top, count_foot] = ink_rows(96, 102);
  EXPECT_GE(symbol_top, 22);  // the line's y 20, its symbols from 2 below
  EXPECT_LE(symbol_foot, 35);
  EXPECT_LT(charge_top, symbol_top);  // raised
  EXPECT_LT(charge_foot, symbol_foot - 6);
  EXPECT_GT(count_foot, symbol_foot);  // lowered
  EXPECT_GT(count_top, symbol_top + 6);
  EXPECT_EQ(ink_rows(103, 118).first, symbol_top);  // the arrow stands as a symbol
  EXPECT_EQ(ink_rows(119, 639).first, -1);          // and nothing after it
}

TEST_F(Engine, TheApparatusIsDrawnOverEveryFrameWithItsSceneNumber) {
  lesson::play_run(tiny_lesson(), {1, 2, 0, {0, 151, 639, 349}, 0, false, false, false});
  EXPECT_EQ(apparatus_scenes, (std::vector<int>{1, 2}));
}

}  // namespace
