// The checker's scratch page: PutImage's rules for XOR and copy, and a flood fill.
#include "tools/shapes/canvas.h"

namespace shapes {

// A sprite 40 pixels wide is drawn at x = 600, as 600 + 40 = 640, but not at x = 601. The height
// plays no part, because put drops the rows below the screen.
bool drawable(const SpriteSource& sprite, int x, int y) {
  return x >= 0 && y >= 0 && x + sprite.width <= kScreenWidth && y < kScreenHeight;
}

namespace {

template <typename Combine>
void put(Canvas& canvas, const SpriteSource& sprite, int x, int y, Combine combine) {
  // This test keeps every column on the page, and the loop's second condition every row;
  // Canvas::at checks neither.
  if (!drawable(sprite, x, y)) return;
  for (int row = 0; row < sprite.height && y + row < kScreenHeight; ++row) {
    for (int column = 0; column < sprite.width; ++column) {
      std::uint8_t& pixel = canvas.at(x + column, y + row);
      pixel = combine(pixel, sprite.at(column, row));
    }
  }
}

}  // namespace

// Drawing the same sprite twice at the same place restores what was under it.
void put_xor(Canvas& canvas, const SpriteSource& sprite, int x, int y) {
  put(canvas, sprite, x, y, [](std::uint8_t under, std::uint8_t over) {
    return static_cast<std::uint8_t>(under ^ over);
  });
}

// Pixels of colour 0 are copied too, so they erase what was there.
void put_copy(Canvas& canvas, const SpriteSource& sprite, int x, int y) {
  put(canvas, sprite, x, y, [](std::uint8_t, std::uint8_t over) { return over; });
}

// A start on a border pixel or off the page paints nothing and returns an empty list.
std::vector<FillPoint> flood_fill(Canvas& canvas, int x, int y, std::uint8_t colour,
                                  std::uint8_t border) {
  std::vector<FillPoint> painted;
  std::vector<bool> seen(canvas.pixels.size(), false);
  std::vector<FillPoint> pending;
  auto visit = [&](int px, int py) {
    if (px < 0 || py < 0 || px >= kScreenWidth || py >= kScreenHeight) return;
    const std::size_t index = static_cast<std::size_t>(py * kScreenWidth + px);
    if (seen[index] || canvas.pixels[index] == border) return;
    // Marking a pixel when it is queued, not when it is painted, lets it into the list once only,
    // even when `colour` is already on the page or equals `border`.
    seen[index] = true;
    pending.push_back({px, py});
  };
  visit(x, y);
  while (!pending.empty()) {
    const FillPoint point = pending.back();
    pending.pop_back();
    canvas.at(point.x, point.y) = colour;
    painted.push_back(point);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) visit(point.x + dx, point.y + dy);
    }
  }
  return painted;
}

}  // namespace shapes
