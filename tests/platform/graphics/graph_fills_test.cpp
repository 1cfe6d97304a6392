// Filled areas: Bar and ClearViewPort corners, fill patterns and their errors, the Enter-arrow
// polygon against its expected pixels, and flood fills that stay inside their outline.
#include <gtest/gtest.h>

#include <array>

#include "tests/platform/graphics/graph_testing.h"

namespace {

// Draws filled areas through the library and reads the result back pixel by pixel. A test sets
// colour, pattern, write mode and viewport, calls Bar, FillPoly, FloodFill or ClearViewPort, then
// compares a small picture or counts pixels of one colour. Counting over the whole screen as well
// as over the target area is how spills are caught. The settings persist between calls, so their
// order within a test matters.
class GraphFills : public GraphicsTest {};

TEST_F(GraphFills, BarFillsItsCornersInTheFillColour) {
  SetFillStyle(kSolidFill, kBlue);
  // The corners are sorted and both belong to the bar: columns 10 to 12 and rows 20 to 21, 3 x 2
  // pixels. The picture is taken one pixel wider on each side to show that nothing spills.
  Bar(12, 21, 10, 20);  // corners in either order
  EXPECT_EQ(picture(9, 19, 13, 22), (std::vector<std::string>{
                                        ".....",
                                        ".111.",
                                        ".111.",
                                        ".....",
                                    }));
}

TEST_F(GraphFills, ClearViewPortClearsExactlyTheViewport) {
  SetFillStyle(kSolidFill, kWhite);
  Bar(0, 0, 639, 349);
  SetViewPort(580, 327, 630, 347, true);
  ClearViewPort();
  EXPECT_EQ(count_colour(580, 327, 630, 347, 0), 51 * 21);
  // The same count over the whole screen: 51 columns times 21 rows, 1071 pixels, are black and the
  // rest stayed white, so clearing did not reach past the viewport.
  EXPECT_EQ(count_colour(0, 0, 639, 349, 0), 51 * 21);
}

TEST_F(GraphFills, PatternsAreAnchoredToTheScreen) {
  // The highest bit is the leftmost pixel of eight. 0x80 lights x = 0 and 8 in row 0, and 0x08
  // lights x = 4 and 12 in row 2; E is colour 14, yellow.
  SetFillStyle(10, kYellow);  // wide dots: 0x80 0x00 0x08 0x00 ...
  Bar(0, 0, 15, 3);
  EXPECT_EQ(picture(0, 0, 15, 3), (std::vector<std::string>{
                                      "E.......E.......",
                                      "................",
                                      "....E.......E...",
                                      "................",
                                  }));
  SetFillStyle(kEmptyFill, kYellow);  // the empty pattern fills with colour 0
  // Drawn over the yellow dots on purpose: the empty pattern has to write colour 0, not leave the
  // pixels alone.
  Bar(0, 0, 15, 3);
  EXPECT_EQ(count_lit(0), 0);
}

TEST_F(GraphFills, PatternTwelveOrMoreIsAnErrorAndChangesNothing) {
  SetFillStyle(kSolidFill, kGreen);
  // 12 is the first number refused and 65535 the largest the parameter can hold. Reading
  // GraphResult in the loop resets the code, so each pass proves its own error.
  for (const std::uint16_t pattern : {12, 13, 65535}) {
    SetFillStyle(pattern, kRed);
    EXPECT_EQ(GraphResult(), grError);
  }
  // A one-pixel bar shows the style still in force. Green means that the refused calls changed
  // neither the pattern nor the colour, though they passed red.
  Bar(0, 0, 0, 0);
  EXPECT_EQ(pixel(0, 0), kGreen);
}

TEST_F(GraphFills, FillPolyDrawsTheEnterArrow) {
  // The last point repeats the first, so the ten points give nine edges and the outline closes at
  // (620, 330).
  constexpr std::array<PointType, 10> kEnterArrow = {{{620, 330},
                                                      {620, 340},
                                                      {595, 340},
                                                      {595, 345},
                                                      {590, 338},
                                                      {595, 331},
                                                      {595, 336},
                                                      {615, 336},
                                                      {615, 330},
                                                      {620, 330}}};
  SetColor(kWhite);
  SetFillStyle(kSolidFill, kMagenta);
  // Outline and inside take their colours from different settings: the edges come out in the
  // SetColor colour (F, 15) and the inside in the fill colour (5).
  FillPoly(kEnterArrow);
  // Columns 589 to 621, rows 329 to 346: the tip at (590, 338), the barbs at (595, 331) and
  // (595, 345), the magenta inside between the white edges.
  EXPECT_EQ(picture(589, 329, 621, 346), (std::vector<std::string>{
                                             ".................................",  // 329
                                             "..........................FFFFFF.",  // 330
                                             "......F...................F5555F.",  // 331
                                             ".....FF...................F5555F.",  // 332
                                             ".....FF...................F5555F.",  // 333
                                             "....F5F...................F5555F.",  // 334
                                             "...F55F...................F5555F.",  // 335
                                             "..F555FFFFFFFFFFFFFFFFFFFFF5555F.",  // 336
                                             "..F5555555555555555555555555555F.",  // 337
                                             ".F55555555555555555555555555555F.",  // 338
                                             "..F5555555555555555555555555555F.",  // 339
                                             "..F555FFFFFFFFFFFFFFFFFFFFFFFFFF.",  // 340
                                             "...F55F..........................",  // 341
                                             "....F5F..........................",  // 342
                                             ".....FF..........................",  // 343
                                             ".....FF..........................",  // 344
                                             "......F..........................",  // 345
                                             ".................................",  // 346
                                         }));
}

TEST_F(GraphFills, XorFillPolyOutlineDrawsEachCornerOnce) {
  // Under XOR a pixel plotted twice goes back to black, since 15 ^ 15 = 0. Corners shared by two
  // edges therefore stay white only if the outline plots them an odd number of times; (10, 10)
  // also joins the last edge to the first.
  SetWriteMode(kXorMode);
  // An empty fill leaves 0 under the outline, so an XOR edge drawn over it shows its own colour.
  SetFillStyle(kEmptyFill, kWhite);
  constexpr PointType kTriangle[] = {{10, 10}, {30, 10}, {10, 25}, {10, 10}};
  FillPoly(kTriangle);
  EXPECT_EQ(pixel(10, 10), kWhite);
  EXPECT_EQ(pixel(30, 10), kWhite);
  EXPECT_EQ(pixel(10, 25), kWhite);
  SetViewPort(0, 0, 5, 5, true);
  constexpr PointType kNothing[] = {{0, 0}};
  // An empty span must be accepted and draw nothing. The single point that follows must be plotted
  // once, as a second XOR at (0, 0) would turn it black again.
  FillPoly(std::span<const PointType>(kNothing, 0));
  FillPoly(kNothing);  // one point
  EXPECT_EQ(pixel(0, 0), kWhite);
}

// Neighbouring outline pixels touch only at their corners, so the fill may spread sideways and up
// or down but not diagonally, or it would leak out between them.
TEST_F(GraphFills, FloodFillStaysInsideAClosedLineOutline) {
  // A diamond of four diagonal lines: its outline is only 8-connected.
  Line(100, 50, 150, 100);
  Line(150, 100, 100, 150);
  Line(100, 150, 50, 100);
  Line(50, 100, 100, 50);
  SetFillStyle(kSolidFill, kRed);
  FloodFill(100, 100, kWhite);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(pixel(100, 51), kRed);
  EXPECT_EQ(pixel(100, 100), kRed);
  EXPECT_EQ(pixel(51, 100), kRed);
  // Nothing outside the diamond's box changed, nor the corners outside the diamond.
  EXPECT_EQ(count_colour(0, 0, 639, 349, kRed), count_colour(51, 51, 149, 149, kRed));
  // Inside the diamond's bounding box but outside the diamond: 48 + 48 = 96 steps from the centre,
  // where the outline lies at 50.
  EXPECT_EQ(pixel(52, 52), 0);
  EXPECT_EQ(pixel(148, 148), 0);
  // Four lines of 51 pixels share their four corners: 4 * 51 - 4 = 200. The outline must survive
  // the fill unchanged.
  EXPECT_EQ(count_colour(0, 0, 639, 349, kWhite), 200);
}

TEST_F(GraphFills, FloodFillFollowsTheRegionRoundBends) {
  // A box split from the top by a wall: down the left arm, along the bottom, up the right.
  Rectangle(10, 10, 50, 50);
  Line(30, 10, 30, 40);
  Line(40, 20, 40, 50);  // and a wall from the bottom into the right arm
  SetFillStyle(kSolidFill, kRed);
  FloodFill(20, 20, kWhite);
  EXPECT_EQ(GraphResult(), grOk);
  // The inside is 39 x 39 pixels. The left wall covers rows 11 to 40 of it and the right wall rows
  // 20 to 49, 30 pixels each, which leaves 1521 - 60 = 1461.
  EXPECT_EQ(count_colour(0, 0, 639, 349, kRed), 39 * 39 - 30 - 30);
  // The way here runs under the first wall, up the corridor between the walls and down again, so
  // the fill must turn both downwards and upwards.
  EXPECT_EQ(pixel(45, 49), kRed);  // behind the second wall, reached over its top
}

TEST_F(GraphFills, FloodFillWithAPatternFillsEveryPixelOnce) {
  Rectangle(10, 10, 40, 30);
  // Pixels the pattern leaves at 0 look the same as pixels not yet visited. The fill cannot tell
  // from the screen alone where it has been, and must still finish.
  SetFillStyle(9, kGreen);  // interleaved: half the pixels stay 0
  FloodFill(20, 20, kWhite);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(count_colour(11, 11, 39, 29, kGreen) + count_colour(11, 11, 39, 29, 0), 29 * 19);
  // The inside has 29 * 19 = 551 pixels, so half is about 275; 200 is a loose lower bound that
  // rules out a fill which stopped early.
  EXPECT_GT(count_colour(11, 11, 39, 29, kGreen), 200);
  EXPECT_EQ(count_colour(0, 0, 639, 349, kGreen), count_colour(11, 11, 39, 29, kGreen));
}

// Each fill, asked to cover far more than the viewport (200, 200)-(209, 204), fills exactly the
// viewport's 50 pixels and nothing else.
TEST_F(GraphFills, EveryFillIsClippedToTheViewport) {
  const struct {
    const char* name;
    void (*fill)();
  } fills[] = {
      {"Bar", [] { Bar(-32768, -32768, 32767, 32767); }},
      {"FillPoly",
       [] {
         // The coordinates span the full 16-bit range, so a width such as 32767 - (-32768) = 65535
         // overflows 16-bit arithmetic. The outline falls outside the viewport, leaving only the
         // inside visible.
         constexpr PointType kHuge[] = {
             {-32768, -32768}, {32767, -32768}, {32767, 32767}, {-32768, 32767}};
         FillPoly(kHuge);
       }},
      {"FloodFill", [] { FloodFill(5, 2, kWhite); }},
  };
  // The flood fill starts at (5, 2) in the viewport, screen (205, 202), and no outline surrounds
  // it, so the viewport's edges alone must stop it.
  for (const auto& each : fills) {
    // Clears what the previous fill left and resets the settings, so it has to come before the
    // viewport and fill style; otherwise the count of lit pixels would be wrong.
    SetGraphMode(kEgaHigh);
    SetViewPort(200, 200, 209, 204, true);
    SetFillStyle(kSolidFill, kCyan);
    each.fill();
    EXPECT_EQ(count_colour(200, 200, 209, 204, kCyan), 50) << each.name;
    EXPECT_EQ(count_lit(0), 50) << each.name;
  }
}

TEST_F(GraphFills, FloodFillFromTheBorderOrOutsideTheViewportDoesNothing) {
  Rectangle(10, 10, 40, 30);
  SetFillStyle(kSolidFill, kRed);
  // The start lies on the rectangle's left side, which is already the border colour, so there is
  // no region to fill.
  FloodFill(10, 20, kWhite);
  SetViewPort(0, 0, 5, 5, true);
  // With the viewport cut down to (0, 0)-(5, 5) this start lies outside it, and the next one is a
  // column to its left. Both are ignored without an error code.
  FloodFill(20, 20, kWhite);
  FloodFill(-1, 0, kWhite);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(count_colour(0, 0, 639, 349, kRed), 0);
}

TEST_F(GraphFills, FillsCopyWhateverTheWriteMode) {
  SetFillStyle(kSolidFill, kRed);
  Bar(0, 0, 3, 0);
  SetWriteMode(kXorMode);
  SetFillStyle(kSolidFill, kBlue);
  // If the bar obeyed XOR, blue over red would give 1 ^ 4 = 5, magenta, instead of blue.
  Bar(0, 0, 3, 0);
  EXPECT_EQ(count_colour(0, 0, 3, 0, kBlue), 4);
}

}  // namespace
