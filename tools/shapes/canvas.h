// A scratch page of our own, 640 x 350 colour numbers, on which the checker draws a scene by the
// program's rules (sprites by XOR, the indicator by copy, the red fill) to see what the player
// will show, pixel by pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine/display.h"
#include "tools/shapes/sprite_source.h"

namespace shapes {

using ega::kScreenHeight;
using ega::kScreenWidth;

struct Canvas {
  std::vector<std::uint8_t> pixels =
      std::vector<std::uint8_t>(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);

  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * kScreenWidth + x)]; }
};

// Whether the player draws a sprite of this size at (x, y): an image crossing the screen's side
// edges or starting above it is not drawn at all (rows below the screen are only dropped).
bool drawable(const SpriteSource& sprite, int x, int y);

// Draws the sprite with its top-left corner at (x, y), by XOR or as a plain copy, as PutImage
// does; nothing when it is not drawable.
void put_xor(Canvas& canvas, const SpriteSource& sprite, int x, int y);
void put_copy(Canvas& canvas, const SpriteSource& sprite, int x, int y);

// One pixel that a fill reached.
struct FillPoint {
  int x = 0;
  int y = 0;
};

// Paints `colour` over the region round (x, y) that is bounded by pixels of colour `border`,
// reaching diagonal neighbours too (so that a gap between two diagonal border pixels counts as
// a leak, whichever way the library fills). Returns the pixels painted.
std::vector<FillPoint> flood_fill(Canvas& canvas, int x, int y, std::uint8_t colour,
                                  std::uint8_t border);

}  // namespace shapes
