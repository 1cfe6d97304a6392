// The readable sources of the demonstration's sprites: one text picture a sprite in data/sprites,
// named NN-name.txt, where NN is the sprite's number in the sprite file. The picture format is
// documented at the top of sprite_source.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shapes {

inline constexpr int kMaxSpriteSide = 256;  // pixels: W and H are one byte each in the file

// One sprite: its pixels row by row, one colour number (0..15) each.
struct SpriteSource {
  int number = 0;    // 1, 2, ... from the file name
  std::string name;  // the file name's part after the number, such as "chloride"
  int width = 0;
  int height = 0;
  int anchor_x = 0;  // the pixel that the story places at an actor's position
  int anchor_y = 0;
  std::vector<std::uint8_t> pixels;

  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Reads one picture; false with `error` naming the file, the line and the problem.
bool read_sprite_source(const std::string& path, SpriteSource& sprite, std::string& error);

// Reads every NN-name.txt of `folder`, sorted by number; the numbers must run 1, 2, 3, ...
// without a gap. False with `error` on the first problem.
bool read_sprite_sources(const std::string& folder, std::vector<SpriteSource>& sprites,
                         std::string& error);

// The sprite called `name`, or nullptr.
const SpriteSource* find_sprite(const std::vector<SpriteSource>& sprites, const std::string& name);

}  // namespace shapes
