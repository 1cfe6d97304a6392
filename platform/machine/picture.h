// Pictures of the display as people see it: a page through the palette, or the text screen
// drawn with the 8 x 14 font, as 8-bit RGB. Used by `ega snapshot`, the recorders, the monitor
// and the page alike; PNG files of them are the POSIX host's (platform/posix/png.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/machine/display.h"

namespace ega {

struct Picture {
  static constexpr int kBytesPerPixel = 3;  // R, G, B

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width x height x 3 bytes, row by row

  // The colour of pixel (x, y) as 0xRRGGBB. NOTE: (x, y) must lie inside the picture.
  std::uint32_t at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
  }
  bool operator==(const Picture&) const = default;
};

// True when the picture has a size and exactly its pixels' bytes.
bool well_formed(const Picture& picture);

// Page `page` (0 or 1) through the display's palette, 640 x 350.
Picture render_page(const DisplayMemory& memory, int page);
// What the display shows: the visible page in the graphics mode, the text screen (640 x 350,
// 8 x 14 cells) in text mode.
Picture render_visible(const DisplayMemory& memory);
// The same picture as render_visible, as 8-bit RGBA with an opaque alpha, into `rgba`: 640 x
// 350 x 4 bytes, row by row (the page's canvas takes it so).
void render_visible_rgba(const DisplayMemory& memory, std::uint8_t* rgba);
// The same picture stretched to 4:3 (640 x 480) as a CRT shows it, nearest neighbour.
Picture aspect_corrected(const Picture& picture);

}  // namespace ega
