// Fuzz target: random sequences of graphics calls with arbitrary 16-bit arguments: viewports,
// colours, styles, pixels, lines, rectangles, bars, polygons, flood fills, arcs, images
// captured and put back at the edges, pages and text in both fonts. Drawing clips; nothing
// may fail, and every call stays inside the display's pages. The pages share one mapping with
// the display's header, so a stray write is no fault for the sanitizer: after every input the
// header is compared with its state before, and every pixel must still be a colour 0 to 15.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/graphics/graph.h"
#include "platform/machine/display.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kMaxCalls = 16;  // a flood fill or an arc may cover the screen: few calls an input
constexpr int kMaxPolygonPoints = 32;
constexpr int kNearScreen = 40;  // pixels beyond the screen's sides
// What one input may spend on its arcs, in the steps Arc takes (one a half pixel of the larger
// radius along the arc): two full circles as wide as the screen. An arc beyond it is not drawn,
// so that a radius far beyond the screen is still tried, along a few degrees, without one input
// costing a hundred thousand steps; a radius of 65535 gets up to six degrees.
constexpr double kArcStepsPerInput = 2 * 360.0 * 2 * ega::kScreenWidth * std::numbers::pi / 180;
// Flood fills an input may make: each may cover the whole viewport, pixel by pixel.
constexpr int kFloodFillsPerInput = 2;

// What this input has spent so far.
double arc_steps = 0;
int flood_fills = 0;

// A coordinate: mostly near the screen, where drawing reaches the pages, sometimes anything.
std::int16_t coordinate(FuzzedDataProvider& p) {
  if (p.ConsumeIntegralInRange(0, 3) != 0) {
    return p.ConsumeIntegralInRange<std::int16_t>(-kNearScreen, ega::kScreenWidth + kNearScreen);
  }
  return p.ConsumeIntegral<std::int16_t>();
}
// A colour, style or size: mostly small, sometimes anything.
std::uint16_t value(FuzzedDataProvider& p) {
  if (p.ConsumeIntegralInRange(0, 3) != 0) return p.ConsumeIntegralInRange<std::uint16_t>(0, 40);
  return p.ConsumeIntegral<std::uint16_t>();
}

// An arc's radius: an arc costs steps in proportion to it, so one far beyond the screen (which
// still draws nothing there) comes seldom.
std::uint16_t radius(FuzzedDataProvider& p) {
  if (p.ConsumeIntegralInRange(0, 15) != 0) return p.ConsumeIntegralInRange<std::uint16_t>(0, 400);
  return p.ConsumeIntegral<std::uint16_t>();
}

// The steps Arc takes from `start` to `end` degrees at `radius` with the aspect ratio now set,
// as it counts them: the angle swept over the step that keeps neighbouring points a half pixel
// apart on the larger of its two radii.
double arc_cost(std::uint16_t start, std::uint16_t end, std::uint16_t radius) {
  std::uint16_t xasp = 0, yasp = 0;
  GetAspectRatio(xasp, yasp);
  const int from = start % 360;
  int to = end % 360;
  if (to < from || (to == from && end != start)) to += 360;
  const double x_radius = radius;
  const double y_radius = yasp == 0 ? x_radius : std::min(x_radius * xasp / yasp, 1048576.0);
  return (to - from + 1) * 2 * std::max({x_radius, y_radius, 1.0}) * std::numbers::pi / 180;
}

// An image block of one captured rectangle, kept between calls as a program keeps a sprite.
std::vector<std::uint8_t> image;

void capture(FuzzedDataProvider& p) {
  const std::int16_t x1 = coordinate(p), y1 = coordinate(p);
  const std::int16_t x2 = coordinate(p), y2 = coordinate(p);
  const std::uint16_t size = ImageSize(x1, y1, x2, y2);
  if (GraphResult() != grOk || size == 0) return;
  image.assign(size, 0);
  GetImage(x1, y1, x2, y2, image.data());
}

void polygon(FuzzedDataProvider& p) {
  std::vector<PointType> points(p.ConsumeIntegralInRange(0, kMaxPolygonPoints));
  for (PointType& point : points) {
    point.x = coordinate(p);
    point.y = coordinate(p);
  }
  FillPoly(points);
}

void one_call(FuzzedDataProvider& p) {
  switch (p.ConsumeIntegralInRange(0, 20)) {
    case 0: {
      const std::int16_t x1 = coordinate(p), y1 = coordinate(p);
      const std::int16_t x2 = coordinate(p), y2 = coordinate(p);
      SetViewPort(x1, y1, x2, y2, p.ConsumeBool());
      break;
    }
    case 1:
      ClearViewPort();
      break;
    case 2:
      SetColor(value(p));
      break;
    case 3:
      SetBkColor(value(p));
      break;
    case 4: {
      const std::uint16_t pattern = value(p);
      SetFillStyle(pattern, value(p));
      break;
    }
    case 5:
      SetWriteMode(coordinate(p));
      break;
    case 6: {
      const std::int16_t x = coordinate(p), y = coordinate(p);
      PutPixel(x, y, value(p));
      break;
    }
    case 7: {
      const std::int16_t x = coordinate(p);
      GetPixel(x, coordinate(p));
      break;
    }
    case 8: {
      const std::int16_t x1 = coordinate(p), y1 = coordinate(p);
      const std::int16_t x2 = coordinate(p), y2 = coordinate(p);
      Line(x1, y1, x2, y2);
      break;
    }
    case 9: {
      const std::int16_t x1 = coordinate(p), y1 = coordinate(p);
      const std::int16_t x2 = coordinate(p), y2 = coordinate(p);
      Rectangle(x1, y1, x2, y2);
      break;
    }
    case 10: {
      const std::int16_t x1 = coordinate(p), y1 = coordinate(p);
      const std::int16_t x2 = coordinate(p), y2 = coordinate(p);
      Bar(x1, y1, x2, y2);
      break;
    }
    case 11:
      polygon(p);
      break;
    case 12: {
      const std::int16_t x = coordinate(p), y = coordinate(p);
      const std::uint16_t border = value(p);
      if (flood_fills++ < kFloodFillsPerInput) FloodFill(x, y, border);
      break;
    }
    case 13: {
      const std::int16_t x = coordinate(p), y = coordinate(p);
      const std::uint16_t start = value(p), end = value(p), r = radius(p);
      const double steps = arc_cost(start, end, r);
      if (arc_steps + steps > kArcStepsPerInput) break;
      arc_steps += steps;
      Arc(x, y, start, end, r);
      break;
    }
    case 14: {
      const std::uint16_t xasp = value(p);
      SetAspectRatio(xasp, value(p));
      break;
    }
    case 15:
      capture(p);
      break;
    case 16: {
      const std::int16_t x = coordinate(p), y = coordinate(p);
      if (!image.empty()) PutImage(x, y, image.data(), value(p));
      break;
    }
    case 17:
      SetActivePage(value(p));
      break;
    case 18:
      SetVisualPage(value(p));
      break;
    case 19: {
      const std::uint16_t font = value(p), direction = value(p);
      SetTextStyle(font, direction, value(p));
      break;
    }
    case 20: {
      const std::int16_t x = coordinate(p), y = coordinate(p);
      const std::string text = p.ConsumeRandomLengthString(64);
      OutTextXY(x, y, text);
      TextWidth(text);
      TextHeight(text);
      break;
    }
  }
  GraphResult();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_fuzz_platform(true);
  put_file("TRIP.CHR", read_file(EGA_FUZZ_FONT));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  SetGraphMode(1);
  image.clear();
  arc_steps = 0;
  flood_fills = 0;
  const ega::DisplayHeader before = display_header_copy();
  for (int call = 0; call < kMaxCalls && provider.remaining_bytes() > 0; ++call) one_call(provider);
  check_header_intact(before, DrawingMayChange::kPagesAndBackground);
  check_pixels_are_colours();
  return 0;
}
