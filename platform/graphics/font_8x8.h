// The graphics library's built-in bitmap font (font 0 of SetTextStyle), 8 x 8 in code page 437
// order. One byte a row, top row first, bit 7 the leftmost pixel. The machine's own 8 x 14 font
// is platform/machine/font_8x14.h.
#pragma once

#include <cstdint>

namespace ega {

inline constexpr int kFont8x8Height = 8;

extern const std::uint8_t kFont8x8[256][kFont8x8Height];

}  // namespace ega
