// Pictures of the display as people see it: a page through the palette, or the text screen
// drawn with the 8 x 14 font, as 8-bit RGB, and PNG files of them (libpng). Used by `ega
// snapshot`, by the EGA_SNAPSHOTS and EGA_FRAMES recorders and by the monitor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace ega {

struct Picture {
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

// Page `page` (0 or 1) through the display's palette, 640 x 350.
Picture render_page(const DisplayMemory& memory, int page);
// What the display shows: the visible page in the graphics mode, the text screen (640 x 350,
// 8 x 14 cells) in text mode.
Picture render_visible(const DisplayMemory& memory);
// The same picture stretched to 4:3 (640 x 480) as a CRT shows it, nearest neighbour.
Picture aspect_corrected(const Picture& picture);
// Writes the picture as a PNG; false with `error` naming the file and the problem.
bool write_png(const std::string& path, const Picture& picture, std::string& error);
// Reads a PNG file as an 8-bit RGB picture; nothing when the file cannot be read as one.
std::optional<Picture> read_png(const std::string& path);

}  // namespace ega
