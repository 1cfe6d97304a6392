// Pixels, lines, rectangles and arcs: exact end points in every octant, order independence,
// clipping at each viewport edge with extreme coordinates, the write modes, and the arcs' ends
// under both aspect ratios the programs use.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/platform/graphics/graph_testing.h"

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// The lit pixels of the active page inside the screen rectangle.
PixelSet lit(int x1, int y1, int x2, int y2) {
  PixelSet pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (pixel(x, y) != 0) pixels.insert({x, y});
    }
  }
  return pixels;
}

class GraphLines : public GraphicsTest {};

TEST_F(GraphLines, LinesInEveryOctantHaveExactEndsAndOnePixelPerMajorStep) {
  const int cx = 320;
  const int cy = 175;
  const struct {
    int dx, dy;
  } ends[] = {{100, 37},  {37, 100}, {-37, 100}, {-100, 37}, {-100, -37}, {-37, -100}, {37, -100},
              {100, -37}, {50, 50},  {-50, 50},  {0, 80},    {80, 0},     {0, 0}};
  for (const auto& e : ends) {
    ClearViewPort();
    Line(cx, cy, cx + e.dx, cy + e.dy);
    const PixelSet pixels = lit(0, 0, 639, 349);
    EXPECT_TRUE(pixels.count({cx, cy})) << e.dx << "," << e.dy;
    EXPECT_TRUE(pixels.count({cx + e.dx, cy + e.dy})) << e.dx << "," << e.dy;
    const int major = std::max(std::abs(e.dx), std::abs(e.dy));
    EXPECT_EQ(pixels.size(), std::size_t(major + 1)) << e.dx << "," << e.dy;
    // The same pixels when drawn from the other end.
    ClearViewPort();
    Line(cx + e.dx, cy + e.dy, cx, cy);
    EXPECT_EQ(lit(0, 0, 639, 349), pixels) << e.dx << "," << e.dy;
  }
}

TEST_F(GraphLines, ShallowLineStepsAtTheHalfWay) {
  Line(0, 0, 4, 1);
  EXPECT_EQ(picture(0, 0, 4, 1), (std::vector<std::string>{"FF...", "..FFF"}));
}

TEST_F(GraphLines, RectangleDrawsFourSidesWithTheirCorners) {
  Rectangle(10, 20, 13, 23);
  EXPECT_EQ(picture(9, 19, 14, 24), (std::vector<std::string>{
                                        "......",
                                        ".FFFF.",
                                        ".F..F.",
                                        ".F..F.",
                                        ".FFFF.",
                                        "......",
                                    }));
}

TEST_F(GraphLines, XorRectangleKeepsItsCornersAndTwiceRestores) {
  SetWriteMode(kXorMode);
  Rectangle(13, 23, 10, 20);
  EXPECT_EQ(count_colour(10, 20, 13, 23, kWhite), 12);
  Rectangle(10, 20, 13, 23);
  EXPECT_EQ(count_lit(0), 0);
}

TEST_F(GraphLines, LinesAreClippedAtEachViewportEdgeWithExtremeCoordinates) {
  SetViewPort(100, 50, 199, 149, true);
  const struct {
    int x1, y1, x2, y2;
    int ex1, ey1, ex2, ey2;  // the expected first and last lit screen pixels of the line
  } cases[] = {
      {-32768, 10, 32767, 10, 100, 60, 199, 60},   // left and right
      {20, -32768, 20, 32767, 120, 50, 120, 149},  // top and bottom
      {-5, 0, 5, 0, 100, 50, 105, 50},             // crosses the left edge
      {95, 99, 105, 99, 195, 149, 199, 149},       // crosses the right edge, last row
      {0, -3, 0, 3, 100, 50, 100, 53},             // crosses the top edge
  };
  for (const auto& c : cases) {
    ClearViewPort();
    Line(c.x1, c.y1, c.x2, c.y2);
    const PixelSet pixels = lit(0, 0, 639, 349);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(*pixels.begin(), std::make_pair(std::min(c.ex1, c.ex2), std::min(c.ey1, c.ey2)));
    EXPECT_EQ(*pixels.rbegin(), std::make_pair(std::max(c.ex1, c.ex2), std::max(c.ey1, c.ey2)));
    EXPECT_TRUE(lit(0, 0, 639, 49).empty());
    EXPECT_TRUE(lit(0, 150, 639, 349).empty());
    EXPECT_TRUE(lit(0, 0, 99, 349).empty());
    EXPECT_TRUE(lit(200, 0, 639, 349).empty());
  }
  // A diagonal from far outside to far outside crosses the box along its true path.
  ClearViewPort();
  Line(-32768, -32768, 32767, 32767);
  EXPECT_EQ(lit(100, 50, 199, 149).size(), 100u);
  EXPECT_EQ(pixel(100, 50), kWhite);
  EXPECT_EQ(pixel(199, 149), kWhite);
  // Entirely outside: nothing.
  ClearViewPort();
  Line(-32768, 32767, -1, 32767);
  EXPECT_EQ(count_lit(0), 0);
}

TEST_F(GraphLines, WithoutClippingOnlyTheScreenClips) {
  SetViewPort(100, 50, 199, 149, false);
  Line(-200, 0, 32767, 0);
  EXPECT_EQ(count_colour(0, 50, 639, 50, kWhite), 640);
}

TEST_F(GraphLines, PutPixelIsRelativeToTheViewportAndClippedByIt) {
  SetViewPort(10, 20, 30, 40, true);
  PutPixel(0, 0, kRed);
  PutPixel(20, 20, kGreen);
  PutPixel(21, 0, kRed);
  PutPixel(-1, 0, kRed);
  PutPixel(-32768, 32767, kRed);
  EXPECT_EQ(pixel(10, 20), kRed);
  EXPECT_EQ(pixel(30, 40), kGreen);
  EXPECT_EQ(count_lit(0), 2);
  EXPECT_EQ(GetPixel(20, 20), kGreen);
  EXPECT_EQ(GetPixel(21, 0), 0);
  SetWriteMode(kXorMode);  // PutPixel always copies
  PutPixel(0, 0, kGreen);
  EXPECT_EQ(pixel(10, 20), kGreen);
}

TEST_F(GraphLines, OrModeLineDrawnTwiceStays) {
  SetWriteMode(kOrMode);
  SetColor(kLightCyan);
  Line(10, 10, 200, 60);
  const auto once = picture(10, 10, 200, 60);
  Line(10, 10, 200, 60);
  EXPECT_EQ(picture(10, 10, 200, 60), once);
  SetColor(kRed);
  Line(10, 10, 10, 10);
  EXPECT_EQ(pixel(10, 10), kLightCyan | kRed);
}

TEST_F(GraphLines, XorModeReverses) {
  Bar(0, 0, 20, 0);
  SetWriteMode(kXorMode);
  SetColor(kYellow);
  Line(0, 0, 30, 0);
  EXPECT_EQ(pixel(0, 0), kWhite ^ kYellow);
  EXPECT_EQ(pixel(30, 0), kYellow);
  Line(30, 0, 0, 0);
  EXPECT_EQ(count_colour(0, 0, 20, 0, kWhite), 21);
  EXPECT_EQ(count_lit(0), 21);
}

TEST_F(GraphLines, OtherWriteModesCopy) {
  Bar(0, 0, 9, 0);
  SetWriteMode(7);
  SetColor(kRed);
  Line(0, 0, 9, 0);
  EXPECT_EQ(count_colour(0, 0, 9, 0, kRed), 10);
}

// An arc, the two pixels at its ends, and the smallest box holding every pixel it lights.
struct ArcCase {
  const char* name;
  int x_aspect, y_aspect;  // 0, 0: the mode's default aspect
  int x, y, start, end, radius;
  std::pair<int, int> from, to;
  int left, top, right, bottom;
};

void PrintTo(const ArcCase& arc, std::ostream* out) {
  *out << arc.name;
}

class ArcEnds : public GraphLines, public testing::WithParamInterface<ArcCase> {};

TEST_P(ArcEnds, EndAtTheirAnglesAndStayInTheirQuadrant) {
  const ArcCase& arc = GetParam();
  if (arc.x_aspect != 0) SetAspectRatio(arc.x_aspect, arc.y_aspect);
  Arc(arc.x, arc.y, arc.start, arc.end, arc.radius);
  EXPECT_EQ(pixel(arc.from.first, arc.from.second), kWhite);
  EXPECT_EQ(pixel(arc.to.first, arc.to.second), kWhite);
  EXPECT_EQ(lit(0, 0, 639, 349), lit(arc.left, arc.top, arc.right, arc.bottom));
}

// Default aspect: the y radius of 12 is 12 * 7500 / 10000 = 9, so the beaker's arcs reach row
// 319, next to its bottom line at 320. The menus' aspect: y radius 100 * 7750 / 9091 = 85; an
// arc from 45 to 45 degrees is one point, (round(100 cos 45), round(85 sin 45)) = (71, 60) off
// the centre.
INSTANTIATE_TEST_SUITE_P(
    Arcs, ArcEnds,
    testing::Values(
        ArcCase{"BeakerLeft", 0, 0, 62, 310, 180, 270, 12, {50, 310}, {62, 319}, 50, 310, 62, 319},
        ArcCase{"BeakerRight",
                0,
                0,
                538,
                310,
                270,
                360,
                12,
                {538, 319},
                {550, 310},
                538,
                310,
                550,
                319},
        ArcCase{"MenuFirstQuadrant",
                7750,
                9091,
                300,
                200,
                0,
                90,
                100,
                {400, 200},
                {300, 115},
                300,
                115,
                400,
                200},
        ArcCase{"MenuSecondQuadrant",
                7750,
                9091,
                300,
                200,
                90,
                180,
                100,
                {300, 115},
                {200, 200},
                200,
                115,
                300,
                200},
        ArcCase{"MenuOnePoint",
                7750,
                9091,
                300,
                200,
                45,
                45,
                100,
                {371, 140},
                {371, 140},
                371,
                140,
                371,
                140}),
    [](const testing::TestParamInfo<ArcCase>& case_info) { return case_info.param.name; });

TEST_F(GraphLines, FullArcIsAClosedOnePixelRing) {
  SetWriteMode(kXorMode);
  Arc(100, 100, 0, 360, 20);
  const PixelSet ring = lit(0, 0, 639, 349);
  for (const auto& [x, y] : ring) {  // every point has exactly two ring neighbours or three
    int neighbours = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && ring.count({x + dx, y + dy});
    }
    EXPECT_GE(neighbours, 2) << x << "," << y;
    EXPECT_LE(neighbours, 3) << x << "," << y;
  }
  Arc(100, 100, 0, 360, 20);
  EXPECT_EQ(count_lit(0), 0);
}

TEST_F(GraphLines, ArcsAreClippedToTheViewport) {
  SetViewPort(0, 0, 99, 99, true);
  Arc(100, 50, 0, 360, 30);
  EXPECT_GT(count_lit(0), 0);
  EXPECT_TRUE(lit(100, 0, 639, 349).empty());
  // From the far left edge of the coordinates, an ellipse whose right end crosses the viewport
  // as an upright run through (50, 50).
  ClearViewPort();
  Arc(-32768, 50, 0, 360, 32818);
  EXPECT_EQ(count_colour(50, 0, 50, 99, kWhite), 100);
  EXPECT_EQ(count_lit(0), 100);
}

}  // namespace
