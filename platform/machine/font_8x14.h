// The machine's own bitmap font, 8 x 14 in code page 437 order: the text screen's (picture.h)
// and the console's text output in the graphics mode. One byte a row, top row first, bit 7 the
// leftmost pixel. The graphics library's 8 x 8 font is platform/graphics/font_8x8.h.
#pragma once

#include <cstdint>

namespace ega {

inline constexpr int kFont8x14Height = 14;

extern const std::uint8_t kFont8x14[256][kFont8x14Height];

}  // namespace ega
