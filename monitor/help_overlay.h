// What the window draws over the picture, in the machine's 8 x 14 font on a dark box: the key
// list (its commands, one a line, as a 640 x 350 RGBA picture that is clear outside the box) and
// the badge (the machine's state in a word or two, as a picture of its own size). Drawn by the
// monitor over the display's picture; nothing of it reaches the display, its screenshots or
// its recordings.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace ega {

inline constexpr int kOverlayBytesPerPixel = 4;  // R, G, B, alpha

// The lines centred in a box on a 640 x 350 picture, row by row, 4 bytes a pixel.
std::vector<std::uint8_t> help_overlay(const std::vector<std::string_view>& lines);

// A small picture of its own size, RGBA row by row.
struct Overlay {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// The badge: one line of text in a box just large enough for it.
Overlay badge_overlay(std::string_view text);

}  // namespace ega
