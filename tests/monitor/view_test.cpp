// Where the monitor puts the picture in its window: shape kept, centred, letterboxed, whole
// multiples when asked.
#include <gtest/gtest.h>

#include "monitor/view.h"

namespace {

// One window size with view options and the rectangle the picture must take in it, in window
// pixels: x and y are the margins left and above.
struct PlacementCase {
  // Also the suffix of the generated test's name, so GoogleTest needs it unique and made of
  // letters, digits or underscores.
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
  // The fields are compared one by one below, so a failure tells an offset from a size.
  const ega::Placement got = ega::place_picture(row.window_width, row.window_height, row.options);
  EXPECT_EQ(got.x, row.expected.x);
  EXPECT_EQ(got.y, row.expected.y);
  EXPECT_EQ(got.width, row.expected.width);
  EXPECT_EQ(got.height, row.expected.height);
}

// An option left out keeps its default: 4:3 shape and fractional scales allowed.
constexpr ega::ViewOptions kFourToThree{};
constexpr ega::ViewOptions kSquare{.square = true};
constexpr ega::ViewOptions kFourToThreeInteger{.integer = true};
constexpr ega::ViewOptions kSquareInteger{.square = true, .integer = true};

// Odd margins round down: in 1919 x 1079, scale 3 (1920 x 1440) does not fit, so scale 2 gives
// 1280 x 960 with margins 639 / 2 = 319 and 119 / 2 = 59. The 1279 x 699 window is one pixel short
// of 1280 x 700 each way, hence scale 1.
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

TEST(InitialScale, IsTheLargestWholeScaleInTheShareOfTheDesktop) {
  EXPECT_EQ(ega::initial_scale(1920, 1080, kFourToThree, 0.8), 1);  // 1280 x 960 > 864 high
  // The share is 2048 x 1152: 1280 x 960 fits, 1920 x 1440 is too high.
  EXPECT_EQ(ega::initial_scale(2560, 1440, kFourToThree, 0.8), 2);
  // The share is 1536 x 864, too narrow for scale 3, 1920 wide.
  EXPECT_EQ(ega::initial_scale(1920, 1080, kSquare, 0.8), 2);     // 1280 x 700
  EXPECT_EQ(ega::initial_scale(400, 300, kFourToThree, 0.8), 1);  // never below 1
}

}  // namespace
