// Pixels, lines and arcs of the graphics library: PutPixel, GetPixel, Line, Rectangle and Arc.
// Lines and arcs combine with the screen by the write mode; PutPixel always copies.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/graphics/graph_state.h"

namespace ega::graph {
namespace {

// True when screen pixel (x, y) lies in the rectangle.
bool inside(const Rect& r, int x, int y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// One line pixel, combined with the screen by the write mode.
void plot(std::uint8_t* page, int x, int y, std::uint8_t colour, int mode) {
  std::uint8_t& pixel = page[y * kScreenWidth + x];
  pixel = combine(pixel, colour, mode);
}

// A horizontal run of one row, x1 <= x2, already clipped.
void draw_run(std::uint8_t* page, int y, int x1, int x2, std::uint8_t colour, int mode) {
  std::uint8_t* row = page + y * kScreenWidth;
  if (copies(mode)) {
    std::memset(row + x1, colour, static_cast<std::size_t>(x2 - x1 + 1));
    return;
  }
  for (int x = x1; x <= x2; ++x) row[x] = combine(row[x], colour, mode);
}

}  // namespace

// Bresenham's line, made independent of the order of its ends by always stepping from the end
// with the smaller major coordinate. At step i along the major axis the minor offset is
// i * minor / major rounded half up (the floor of i * minor / major + 1/2), so it can be computed
// directly at the step where the clip rectangle is entered: only the steps inside the
// rectangle's span of the major axis are ever visited, whatever the length of the line.
void draw_line(int x1, int y1, int x2, int y2, const Rect& clip, bool draw_end) {
  std::uint8_t* page = active_page();
  const std::uint8_t colour = state().colour;
  const int mode = state().write_mode;
  const int end_x = x2;  // before the ends may swap
  const int end_y = y2;
  const auto left_out = [&](int x, int y) { return !draw_end && x == end_x && y == end_y; };
  const bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
  if (x_major ? x1 > x2 : y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (y1 == y2) {
    if (y1 < clip.top || y1 > clip.bottom) return;
    const int first = left_out(x1, y1) ? x1 + 1 : x1;
    const int last = left_out(x2, y2) && x2 != x1 ? x2 - 1 : x2;
    const int left = std::max(first, clip.left);
    const int right = std::min(last, clip.right);
    if (left <= right) draw_run(page, y1, left, right, colour, mode);
    return;
  }
  // Major axis a (from a1 to a2, a1 < a2), minor axis b stepping by b_step.
  const int a1 = x_major ? x1 : y1;
  const int a2 = x_major ? x2 : y2;
  const int b1 = x_major ? y1 : x1;
  const int b_step = (x_major ? y2 - y1 : x2 - x1) < 0 ? -1 : 1;
  const std::int64_t major = a2 - a1;
  const std::int64_t minor = std::abs(x_major ? y2 - y1 : x2 - x1);
  const int a_low = std::max(a1, x_major ? clip.left : clip.top);
  const int a_high = std::min(a2, x_major ? clip.right : clip.bottom);
  if (a_low > a_high) return;
  // Minor offset and remainder at the first visited step.
  const std::int64_t numerator = 2 * (a_low - a1) * minor + major;
  std::int64_t offset = numerator / (2 * major);
  std::int64_t remainder = numerator % (2 * major);
  for (int a = a_low; a <= a_high; ++a) {
    const int b = b1 + b_step * static_cast<int>(offset);
    const int x = x_major ? a : b;
    const int y = x_major ? b : a;
    if (inside(clip, x, y) && !left_out(x, y)) plot(page, x, y, colour, mode);
    remainder += 2 * minor;
    if (remainder >= 2 * major) {
      remainder -= 2 * major;
      ++offset;
    }
  }
}

}  // namespace ega::graph

using namespace ega::graph;

void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t colour) {
  require_graphics();
  const Rect clip = clip_rect();
  const int sx = state().viewport.left + x;
  const int sy = state().viewport.top + y;
  if (!inside(clip, sx, sy)) return;
  active_page()[sy * ega::kScreenWidth + sx] = colour & kColourMask;
  finish();
}

// The colour of a pixel of the active page; 0 outside the clip rectangle.
std::uint16_t GetPixel(std::int16_t x, std::int16_t y) {
  require_graphics();
  const int sx = state().viewport.left + x;
  const int sy = state().viewport.top + y;
  if (!inside(clip_rect(), sx, sy)) return 0;
  return active_page()[sy * ega::kScreenWidth + sx];
}

void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  require_graphics();
  const Rect& v = state().viewport;
  draw_line(v.left + x1, v.top + y1, v.left + x2, v.top + y2, clip_rect());
  finish();
}

// Four lines that meet at the corners without overlapping, so that every pixel of the outline
// is drawn once, also in the XOR write mode.
void Rectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  require_graphics();
  const Rect& v = state().viewport;
  const Rect clip = clip_rect();
  const int left = v.left + std::min(x1, x2);
  const int right = v.left + std::max(x1, x2);
  const int top = v.top + std::min(y1, y2);
  const int bottom = v.top + std::max(y1, y2);
  draw_line(left, top, right, top, clip);
  if (bottom != top) draw_line(left, bottom, right, bottom, clip);
  if (bottom - top >= 2) {
    draw_line(left, top + 1, left, bottom - 1, clip);
    if (right != left) draw_line(right, top + 1, right, bottom - 1, clip);
  }
  finish();
}

// The arc is traced along its angle in steps small enough that neighbouring points are at most
// one pixel apart (half a pixel of travel on the larger radius); each point is the ellipse
// point rounded to the nearest pixel, and a point that only turns a corner between two
// diagonal neighbours is dropped, so the arc is one pixel thin. The first and last points are
// exactly the rounded ends at the start and end angles. Every pixel is drawn once, by the
// write mode. Angles run anticlockwise from 3 o'clock; an end angle at or below the start goes
// round through 360 (0 to 360 is the full ellipse, equal angles one point).
void Arc(std::int16_t x, std::int16_t y, std::uint16_t start_angle, std::uint16_t end_angle,
         std::uint16_t radius) {
  require_graphics();
  const GraphState& s = state();
  const int start = start_angle % 360;
  int end = end_angle % 360;
  if (end < start || (end == start && end_angle != start_angle)) end += 360;
  const std::int64_t y_radius = s.yasp == 0 ? radius : std::int64_t{radius} * s.xasp / s.yasp;
  const double rx = radius;
  const double ry = static_cast<double>(std::min<std::int64_t>(y_radius, 1 << 20));
  const int cx = s.viewport.left + x;
  const int cy = s.viewport.top + y;

  struct Point {
    int x;
    int y;
  };
  const auto at = [&](double degrees) {
    const double t = degrees * std::numbers::pi / 180.0;
    return Point{cx + static_cast<int>(std::lround(rx * std::cos(t))),
                 cy - static_cast<int>(std::lround(ry * std::sin(t)))};
  };
  const auto neighbours = [](Point a, Point b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
  };
  std::vector<Point> points;
  const double step = 180.0 / std::numbers::pi / (2.0 * std::max({rx, ry, 1.0}));
  const int steps = static_cast<int>(std::ceil((end - start) / step));
  for (int i = 0; i <= steps; ++i) {
    const Point p = at(i == steps ? end : start + i * step);
    if (!points.empty() && p.x == points.back().x && p.y == points.back().y) continue;
    if (points.size() >= 2 && neighbours(points[points.size() - 2], p)) {
      points.back() = p;
    } else {
      points.push_back(p);
    }
  }
  if (end - start == 360 && points.size() > 1 && points.back().x == points.front().x &&
      points.back().y == points.front().y) {
    points.pop_back();
  }
  std::uint8_t* page = active_page();
  const Rect clip = clip_rect();
  for (const Point& p : points) {
    if (inside(clip, p.x, p.y)) plot(page, p.x, p.y, s.colour, s.write_mode);
  }
  finish();
}
