// The window's help over the picture: its commands, one a line, in the machine's 8 x 14 font
// on a dark box, as a 640 x 350 RGBA picture that is clear outside the box. Drawn by the monitor
// over the display's picture; nothing of it reaches the display.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace ega {

inline constexpr int kOverlayBytesPerPixel = 4;  // R, G, B, alpha

// The lines centred in a box on a 640 x 350 picture, row by row, 4 bytes a pixel.
std::vector<std::uint8_t> help_overlay(const std::vector<std::string_view>& lines);

}  // namespace ega
