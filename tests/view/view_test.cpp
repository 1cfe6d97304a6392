// Where the window and the page put the picture in their area: shape kept, centred, letterboxed,
// whole multiples when asked; and the subtitle bar right under it, never outside the area.
#include <gtest/gtest.h>

#include <utility>

#include "view/view.h"

namespace {

// Runs tables of window sizes through place_picture and place_picture_and_bar and compares the
// rectangles they return, pixel for pixel. Each table row becomes one named test through its
// parameterised fixture, so a failure points at the window that caused it. Plain tests beside them
// check the starting scale and how the bar grows, down to empty windows. Expected values are
// written out by hand, except the bar's, which are worked out from the picture.
struct PlacementCase {
  const char* name;
  int window_width;
  int window_height;
  ega::ViewOptions options;
  ega::Placement expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PlacementCase& row, std::ostream* out) {
  *out << row.name;
}

class PlacePictureTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacePictureTest, KeepsTheShapeAndCentres) {
  const PlacementCase& row = GetParam();
  const ega::Placement got = ega::place_picture(row.window_width, row.window_height, row.options);
  EXPECT_EQ(got.x, row.expected.x);
  EXPECT_EQ(got.y, row.expected.y);
  EXPECT_EQ(got.width, row.expected.width);
  EXPECT_EQ(got.height, row.expected.height);
}

// With both flags left at their defaults the picture is shaped 4:3 and may take any fractional
// scale.
constexpr ega::ViewOptions kFourToThree{};
constexpr ega::ViewOptions kSquare{.square = true};
constexpr ega::ViewOptions kFourToThreeInteger{.integer = true};
constexpr ega::ViewOptions kSquareInteger{.square = true, .integer = true};

// An odd leftover pixel goes right or below: 1919 - 1280 = 639 gives x 319, and 1079 - 960 = 119
// gives y 59. 1279 x 699 is one pixel short of 1280 x 700 each way, so the whole scale drops to 1.
// Under 640 x 480 no whole 4:3 scale fits, and the picture shrinks to the window instead.
INSTANTIATE_TEST_SUITE_P(
    Windows, PlacePictureTest,
    testing::Values(
        PlacementCase{"ExactFit", 640, 480, kFourToThree, {0, 0, 640, 480}},
        PlacementCase{"WideWindowBarsLeftAndRight", 1920, 1080, kFourToThree, {240, 0, 1440, 1080}},
        PlacementCase{"TallWindowBarsAboveAndBelow", 800, 1000, kFourToThree, {0, 200, 800, 600}},
        PlacementCase{"SquarePixelsFill", 1280, 700, kSquare, {0, 0, 1280, 700}},
        PlacementCase{"SquarePixelsInAFourToThreeWindow", 640, 480, kSquare, {0, 65, 640, 350}},
        PlacementCase{
            "IntegerTakesTheWholeMultiple", 1919, 1079, kFourToThreeInteger, {319, 59, 1280, 960}},
        PlacementCase{"IntegerSquareAtScaleOne", 1279, 699, kSquareInteger, {319, 174, 640, 350}},
        PlacementCase{
            "IntegerTooSmallFitsInstead", 320, 240, kFourToThreeInteger, {0, 0, 320, 240}},
        PlacementCase{"TinyWindowKeepsAPixel", 3, 1, kFourToThree, {1, 0, 1, 1}},
        PlacementCase{"NoAreaNoPicture", 0, 480, kFourToThree, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<PlacementCase>& test) { return test.param.name; });

// The share applies to both sides: 0.8 of 2560 x 1440 is 2048 x 1152, which holds 1280 x 960 but
// not 1920 x 1440, hence 2.
TEST(InitialScale, IsTheLargestWholeScaleInTheShareOfTheDesktop) {
  EXPECT_EQ(ega::initial_scale(1920, 1080, kFourToThree, 0.8), 1);  // 1280 x 960 > 864 high
  EXPECT_EQ(ega::initial_scale(2560, 1440, kFourToThree, 0.8), 2);
  EXPECT_EQ(ega::initial_scale(1920, 1080, kSquare, 0.8), 2);     // 1280 x 700
  EXPECT_EQ(ega::initial_scale(400, 300, kFourToThree, 0.8), 1);  // never below 1
}

struct LayoutCase {
  const char* name;
  int window_width, window_height;
  // Filled by position in the table: square first, then integer.
  ega::ViewOptions view;
  ega::Placement picture;  // expected; the bar lies right under it
};

// Must stay in the namespace of LayoutCase, as GoogleTest finds it by argument-dependent lookup.
void PrintTo(const LayoutCase& row, std::ostream* out) {
  *out << row.name;
}

class BarLayout : public testing::TestWithParam<LayoutCase> {};

// Picture and bar are centred as one block: in 640 x 800 they take 480 + 92 = 572 rows, and half
// of the 228 left is y 114. With whole scales the bar counts too: scale 2 needs 960 + 184 = 1144
// rows, so a height of 1000 falls back to scale 1.
TEST_P(BarLayout, PutsTheBarUnderThePictureInsideTheWindow) {
  const LayoutCase& row = GetParam();
  const ega::BarPlacement both =
      ega::place_picture_and_bar(row.window_width, row.window_height, row.view);
  EXPECT_EQ(both.picture.x, row.picture.x);
  EXPECT_EQ(both.picture.y, row.picture.y);
  EXPECT_EQ(both.picture.width, row.picture.width);
  EXPECT_EQ(both.picture.height, row.picture.height);
  EXPECT_EQ(both.bar.x, both.picture.x);
  EXPECT_EQ(both.bar.y, both.picture.y + both.picture.height);
  EXPECT_EQ(both.bar.width, both.picture.width);
  EXPECT_EQ(both.bar.height, ega::bar_height(both.picture.width));
  EXPECT_LE(both.bar.y + both.bar.height, row.window_height);
}

// bar_height(640) is 92: text 20 pixels high, three rows of 24 pixels and 10 of padding above
// and below; bar_height(1280) is 184.
INSTANTIATE_TEST_SUITE_P(
    Windows, BarLayout,
    testing::Values(
        LayoutCase{"SquareScaleOneJustFits", 640, 442, {true, true}, {0, 0, 640, 350}},
        LayoutCase{"FourToThreeScaleOne", 640, 572, {false, false}, {0, 0, 640, 480}},
        LayoutCase{"TallWindowCentresBoth", 640, 800, {false, false}, {0, 114, 640, 480}},
        LayoutCase{"WideWindowFitsTheHeight", 2000, 572, {false, false}, {680, 0, 640, 480}},
        LayoutCase{"IntegerKeepsAWholeScale", 1300, 1000, {false, true}, {330, 214, 640, 480}},
        LayoutCase{"IntegerTwiceWhereBothFit", 1300, 1200, {false, true}, {10, 28, 1280, 960}}),
    [](const testing::TestParamInfo<LayoutCase>& test) { return test.param.name; });

TEST(BarLayout, GrowsWithThePicture) {
  EXPECT_EQ(ega::bar_height(640), 92);
  EXPECT_EQ(ega::bar_text_size(1280), 2 * ega::bar_text_size(640));
  // Allows 182 to 186 for twice 92, while the text size above must double exactly.
  EXPECT_NEAR(ega::bar_height(1280), 2 * ega::bar_height(640), 2);
  // Tiny or empty windows give no negative sizes.
  for (const auto& [w, h] : {std::pair{0, 0}, {1, 1}, {30, 5}, {5, 300}}) {
    const ega::BarPlacement both = ega::place_picture_and_bar(w, h, {});
    // Only the sign is checked here; a size of zero passes.
    EXPECT_GE(both.picture.width, 0);
    EXPECT_GE(both.bar.height, 0);
  }
}

}  // namespace
