// The built-in bitmap fonts of the emulated machine, in code page 437 order: the graphics
// library's 8 x 8 font and the 8 x 14 font of the console's text output and the text screen.
// One byte a row, top row first, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

namespace ega {

inline constexpr int kFont8x8Height = 8;
inline constexpr int kFont8x14Height = 14;

extern const std::uint8_t kFont8x8[256][kFont8x8Height];
extern const std::uint8_t kFont8x14[256][kFont8x14Height];

}  // namespace ega
