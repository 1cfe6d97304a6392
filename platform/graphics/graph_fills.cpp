// Filled areas of the graphics library: ClearViewPort, Bar, FillPoly and FloodFill, and the
// twelve fill patterns. Fills always copy onto the screen, whatever the write mode.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics/graph_state.h"
#include "platform/runtime/console.h"

namespace ega::graph {
namespace {

// The classic 8 x 8 fill patterns, one byte a row, bit 7 the leftmost pixel. A set bit takes
// the fill colour, a clear bit colour 0. The pattern is anchored to the screen: pixel (x, y)
// uses bit 7 - x mod 8 of row y mod 8.
constexpr std::uint8_t kPatterns[kPatternCount][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 0 empty: colour 0
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 1 solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // 2 horizontal lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // 3 thin slashes
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // 4 thick slashes
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // 5 thick backslashes
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // 6 thin backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // 7 hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // 8 cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // 9 interleaved
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // 10 wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // 11 close dots
};

// The viewport-relative rectangle with corners in either order, on the screen, clipped.
bool clipped_box(int x1, int y1, int x2, int y2, const Rect& clip, Rect& box) {
  const Rect& v = state().viewport;
  box.left = std::max(v.left + std::min(x1, x2), clip.left);
  box.right = std::min(v.left + std::max(x1, x2), clip.right);
  box.top = std::max(v.top + std::min(y1, y2), clip.top);
  box.bottom = std::min(v.top + std::max(y1, y2), clip.bottom);
  return box.left <= box.right && box.top <= box.bottom;
}

// ----------------------------------------------------------------------------------------------
// Flood fill: a scan-line fill of the 4-connected region of pixels that are not the border
// colour. Four-connected, because a closed outline drawn by Line is only 8-connected: its
// diagonal steps leave corner gaps that an 8-connected fill would leak through. Seeds wait on an
// explicit stack of at most kFloodStackEntries; a map of one byte a screen pixel marks the
// pixels already filled, so that none is filled twice, whatever colours the fill pattern
// leaves. Both come from the heap once, at the first fill, and are kept for the rest of the
// run; each fill leaves the map's rows that it used clear again.
// ----------------------------------------------------------------------------------------------
constexpr std::size_t kFloodStackEntries = 16384;

// A pixel to fill from, and the span of the neighbouring row it was found from (filled
// already, so that row need not be looked at again there).
struct Seed {
  std::int16_t x;
  std::int16_t y;
  std::int16_t parent_left;
  std::int16_t parent_right;
  std::int8_t parent_offset;  // the parent row is y + parent_offset; 0 for the first seed
};

struct FloodWorkspace {
  Seed* stack = nullptr;
  std::uint8_t* done = nullptr;  // kPageBytes: 1 where a pixel has been filled
};

bool flood_workspace(FloodWorkspace& workspace) {
  static FloodWorkspace kept;
  if (kept.stack == nullptr) {
    std::byte* block = try_allocate(kFloodStackEntries * sizeof(Seed) + kPageBytes);
    if (block == nullptr) return false;  // the block comes zeroed: the map starts clear
    kept.stack = reinterpret_cast<Seed*>(block);
    kept.done = reinterpret_cast<std::uint8_t*>(block + kFloodStackEntries * sizeof(Seed));
  }
  workspace = kept;
  return true;
}

struct Flood {
  std::uint8_t* page;
  std::uint8_t* done;
  std::uint8_t border;
  Rect clip;
  int top_used = kScreenHeight;  // rows of `done` that hold marks
  int bottom_used = -1;

  // A pixel of row offset `row` still to be filled: not filled yet and not the border.
  bool open(std::size_t row, int x) const {
    return done[row + std::size_t(x)] == 0 && page[row + std::size_t(x)] != border;
  }
};

// Pushes a seed at the start of every run of open pixels of row y from x1 to x2, found from the
// span left..right of row y + offset; false when the stack is full.
bool push_runs(Flood& f, Seed* stack, std::size_t& depth, int y, int x1, int x2, int left,
               int right, int offset) {
  const std::size_t row = std::size_t(y) * kScreenWidth;
  for (int x = x1; x <= x2;) {
    while (x <= x2 && !f.open(row, x)) ++x;
    if (x > x2) break;
    if (depth == kFloodStackEntries) return false;
    stack[depth++] = Seed{std::int16_t(x), std::int16_t(y), std::int16_t(left), std::int16_t(right),
                          std::int8_t(offset)};
    while (x <= x2 && f.open(row, x)) ++x;
  }
  return true;
}

// Fills from the seed; false when the stack ran out (the fill stops there).
bool flood(Flood& f, Seed* stack, int seed_x, int seed_y) {
  std::size_t depth = 0;
  stack[depth++] = Seed{std::int16_t(seed_x), std::int16_t(seed_y), 0, 0, 0};
  while (depth > 0) {
    const Seed seed = stack[--depth];
    const int y = seed.y;
    const std::size_t row = std::size_t(y) * kScreenWidth;
    if (!f.open(row, seed.x)) continue;
    int left = seed.x;
    int right = seed.x;
    while (left > f.clip.left && f.open(row, left - 1)) --left;
    while (right < f.clip.right && f.open(row, right + 1)) ++right;
    fill_span(f.page, y, left, right);
    std::memset(f.done + row + std::size_t(left), 1, std::size_t(right - left + 1));
    f.top_used = std::min(f.top_used, y);
    f.bottom_used = std::max(f.bottom_used, y);
    for (const int offset : {-1, 1}) {
      const int next_y = y + offset;
      if (next_y < f.clip.top || next_y > f.clip.bottom) continue;
      bool pushed = true;
      if (offset == seed.parent_offset) {
        // The parent row: only where this span reaches past the parent's span.
        pushed =
            push_runs(f, stack, depth, next_y, left, seed.parent_left - 1, left, right, -offset) &&
            push_runs(f, stack, depth, next_y, seed.parent_right + 1, right, left, right, -offset);
      } else {
        pushed = push_runs(f, stack, depth, next_y, left, right, left, right, -offset);
      }
      if (!pushed) return false;
    }
  }
  return true;
}

// ----------------------------------------------------------------------------------------------
// Polygon fill: even-odd rule on the rows of the polygon. An edge from (x0, y0) to (x1, y1),
// y0 < y1, crosses the rows y0 <= y < y1 (so a vertex between two edges counts once, a peak or
// a valley twice or not at all, and flat edges never); the pixels from the first to the second
// crossing of each pair, rounded inwards, are filled. The outline drawn afterwards covers the
// border pixels.
// ----------------------------------------------------------------------------------------------
struct Edge {
  std::int64_t x0, y0, x1, y1;  // y0 < y1, screen coordinates
};

std::int64_t floor_div(std::int64_t a, std::int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

void fill_polygon(const std::vector<Edge>& edges, const Rect& clip) {
  if (edges.empty()) return;
  std::int64_t low = edges.front().y0;
  std::int64_t high = edges.front().y1;
  for (const Edge& e : edges) {
    low = std::min(low, e.y0);
    high = std::max(high, e.y1);
  }
  std::uint8_t* page = active_page();
  // Each crossing is kept as the pixels either side of it, its ceiling and its floor: all that
  // the span rule needs; ordered by floor, then ceiling, they sort as the exact values would.
  struct Crossing {
    std::int64_t first;  // ceiling: the first pixel at or right of the crossing
    std::int64_t last;   // floor: the last pixel at or left of it
  };
  std::vector<Crossing> crossings;
  const std::int64_t row_low = std::max<std::int64_t>(low, clip.top);
  const std::int64_t row_high = std::min<std::int64_t>(high, clip.bottom);
  for (std::int64_t y = row_low; y <= row_high; ++y) {
    crossings.clear();
    for (const Edge& e : edges) {
      if (y < e.y0 || y >= e.y1) continue;
      const std::int64_t dy = e.y1 - e.y0;
      const std::int64_t numerator = e.x0 * dy + (y - e.y0) * (e.x1 - e.x0);
      const std::int64_t last = floor_div(numerator, dy);
      const std::int64_t first = last * dy == numerator ? last : last + 1;
      crossings.push_back(Crossing{first, last});
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
      return a.last != b.last ? a.last < b.last : a.first < b.first;
    });
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const std::int64_t left = std::max<std::int64_t>(crossings[i].first, clip.left);
      const std::int64_t right = std::min<std::int64_t>(crossings[i + 1].last, clip.right);
      if (left <= right) fill_span(page, static_cast<int>(y), int(left), int(right));
    }
  }
}

}  // namespace

void fill_span(std::uint8_t* page, int y, int x1, int x2) {
  const GraphState& s = state();
  std::uint8_t* row = page + y * kScreenWidth;
  const std::uint8_t bits = kPatterns[s.fill_pattern][y & 7];
  if (bits == 0x00 || bits == 0xFF) {
    std::memset(row + x1, bits == 0 ? 0 : s.fill_colour, std::size_t(x2 - x1 + 1));
    return;
  }
  for (int x = x1; x <= x2; ++x) {
    row[x] = (bits >> (7 - (x & 7))) & 1 ? s.fill_colour : 0;
  }
}

}  // namespace ega::graph

using namespace ega::graph;

// The viewport's pixels become colour 0; the current position goes to its corner.
void ClearViewPort() {
  require_graphics();
  GraphState& s = state();
  std::uint8_t* page = active_page();
  const std::size_t width = std::size_t(s.viewport.right - s.viewport.left + 1);
  const std::size_t rows = std::size_t(s.viewport.bottom - s.viewport.top + 1);
  std::uint8_t* corner = page + s.viewport.top * ega::kScreenWidth + s.viewport.left;
  if (width == ega::kScreenWidth) {
    std::memset(corner, 0, rows * width);  // whole rows: one run of memory
  } else {
    for (std::size_t y = 0; y < rows; ++y) std::memset(corner + y * ega::kScreenWidth, 0, width);
  }
  s.position_x = 0;
  s.position_y = 0;
  finish();
}

// The rectangle with both corners included, in the fill pattern and colour, without outline.
void Bar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  require_graphics();
  Rect box;
  if (clipped_box(x1, y1, x2, y2, clip_rect(), box)) {
    std::uint8_t* page = active_page();
    for (int y = box.top; y <= box.bottom; ++y) fill_span(page, y, box.left, box.right);
  }
  finish();
}

// The polygon through `points`, closed from the last point back to the first: its inside in
// the fill pattern, then its outline in the current colour and write mode.
void FillPoly(std::span<const PointType> points) {
  require_graphics();
  const GraphState& s = state();
  const Rect clip = clip_rect();
  std::vector<std::pair<int, int>> corners;  // screen coordinates, the closing one dropped
  for (const PointType& p : points)
    corners.emplace_back(s.viewport.left + p.x, s.viewport.top + p.y);
  if (corners.size() > 1 && corners.back() == corners.front()) corners.pop_back();
  const std::size_t count = corners.size();
  std::vector<Edge> edges;
  for (std::size_t i = 0; count > 1 && i < count; ++i) {
    auto [x0, y0] = corners[i];
    auto [x1, y1] = corners[(i + 1) % count];
    if (y0 == y1) continue;
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    edges.push_back(Edge{x0, y0, x1, y1});
  }
  fill_polygon(edges, clip);
  if (count == 0) {
    // nothing to draw
  } else if (count <= 2) {  // a point or one line, not drawn back
    draw_line(corners[0].first, corners[0].second, corners.back().first, corners.back().second,
              clip);
  } else {
    for (std::size_t i = 0; i < count; ++i) {  // each side without its end: corners once
      const auto [x0, y0] = corners[i];
      const auto [x1, y1] = corners[(i + 1) % count];
      draw_line(x0, y0, x1, y1, clip, false);
    }
  }
  finish();
}

// Fills the region around (x, y) that the border colour encloses, with the fill pattern and
// colour. A seed outside the clip rectangle or on the border colour fills nothing. -7 when the
// working memory cannot be had or the seed stack overflows.
void FloodFill(std::int16_t x, std::int16_t y, std::uint16_t border) {
  require_graphics();
  GraphState& s = state();
  Flood f{active_page(), nullptr, static_cast<std::uint8_t>(border & kColourMask), clip_rect()};
  const int seed_x = s.viewport.left + x;
  const int seed_y = s.viewport.top + y;
  if (seed_x < f.clip.left || seed_x > f.clip.right || seed_y < f.clip.top ||
      seed_y > f.clip.bottom || f.page[seed_y * ega::kScreenWidth + seed_x] == f.border) {
    return;
  }
  FloodWorkspace workspace;
  if (!flood_workspace(workspace)) {
    s.result = grNoFloodMem;
    return;
  }
  f.done = workspace.done;
  if (!flood(f, workspace.stack, seed_x, seed_y)) s.result = grNoFloodMem;
  if (f.bottom_used >= f.top_used) {
    std::memset(f.done + std::size_t(f.top_used) * ega::kScreenWidth, 0,
                std::size_t(f.bottom_used - f.top_used + 1) * ega::kScreenWidth);
  }
  finish();
}
