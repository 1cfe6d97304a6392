// The series' icon drawn for 16 x 16 pixels, where the lesson's picture scaled down would be a
// blur: the beaker with its water line, two water molecules and the crystal of sodium chloride.
// The window shows it as its own icon (_NET_WM_ICON, at whole multiples), and the icon
// generator (tools/icon) writes it as the 16 x 16 icon of the desktop's theme.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/graphics/graph.h"  // the colours by name only
#include "platform/machine/display.h"

namespace ega {

inline constexpr int kSmallIconSize = 16;  // pixels each way

// clang-format off
// One row of text a row of pixels; '.' is transparent, every other letter a colour below.
inline constexpr std::array<const char*, kSmallIconSize> kSmallIcon = {{
    "WWW..........WWW",
    "..W..........W..",
    "..WCCCCCCCCCCW..",
    "..WkkkkkkkkkkW..",
    "..WkhrkkkkkkkW..",
    "..WkkkkkkrhkkW..",
    "..WkkkkkkkhkkW..",
    "..WkkrkkkkkkkW..",
    "..WkkhkkkkkrkW..",
    "..WkkkkkkkkhkW..",
    "..WkkggmmggkkW..",
    "..WkkggmmggkkW..",
    "..WkkmmggmmkkW..",
    "..WkkmmggmmkkW..",
    "...WkkkkkkkkW...",
    "....WWWWWWWW....",
}};
// clang-format on

// The colour number of a letter of kSmallIcon, as the lesson draws the same things: the
// beaker white, the water black (the lesson's background), its line light cyan, oxygen light red,
// hydrogen white, chloride light green, sodium light magenta. Nothing for '.', the transparent
// background.
constexpr std::optional<int> small_icon_colour(char letter) {
  switch (letter) {
    case 'k':
      return kBlack;
    case 'W':
      return kWhite;
    case 'C':
      return kLightCyan;
    case 'r':
      return kLightRed;
    case 'h':
      return kWhite;
    case 'g':
      return kLightGreen;
    case 'm':
      return kLightMagenta;
    default:
      return std::nullopt;
  }
}

// The pixel (x, y) of the icon as 0xAARRGGBB: opaque in its colour, or wholly transparent.
constexpr std::uint32_t small_icon_pixel(int x, int y) {
  const std::optional<int> colour = small_icon_colour(kSmallIcon[y][x]);
  return colour ? 0xFF000000u | kStandardColours[*colour] : 0u;
}

}  // namespace ega
