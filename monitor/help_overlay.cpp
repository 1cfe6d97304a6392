// The window's help over the picture; see help_overlay.h.
#include "monitor/help_overlay.h"

#include <algorithm>

#include "platform/machine/display.h"
#include "platform/machine/font_8x14.h"

namespace ega {
namespace {

// Builds RGBA pictures of text on a dark box, either centred on a screen-sized picture or as a
// badge cut to its text. Both builders size a zeroed buffer, wrap it in a Canvas, fill the box and
// then write the text over it. Every pixel goes through put, which does the clipping for all of
// them.
constexpr int kMargin = 12;  // pixels between the box's edge and the text
constexpr std::uint8_t kBoxAlpha = 224;
constexpr std::uint32_t kBoxColour = 0x000040;   // dark blue
constexpr std::uint32_t kTextColour = 0xFFFF55;  // the machine's yellow

constexpr int kBadgeMargin = 4;  // pixels around the badge's text

// A picture of `width` x `height` RGBA pixels to draw into; points outside it are left out.
struct Canvas {
  // A reference, so a Canvas passed by value still draws into the builder's buffer. That buffer
  // must already have width x height x 4 bytes, since put checks points against width and height
  // only.
  std::vector<std::uint8_t>& rgba;
  int width;
  int height;
};

// Replaces the pixel, alpha included, and blends nothing. That is why the box must be filled
// before the text: text pixels end up fully opaque at 255 among box pixels at 224.
void put(Canvas canvas, int x, int y, std::uint32_t colour, std::uint8_t alpha) {
  if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
  std::uint8_t* pixel =
      &canvas.rgba[(static_cast<std::size_t>(y) * canvas.width + x) * kOverlayBytesPerPixel];
  // The colour is 0xRRGGBB and each cast keeps the low 8 bits: 0xFFFF55 is stored as FF, FF, 55.
  pixel[0] = static_cast<std::uint8_t>(colour >> 16);
  pixel[1] = static_cast<std::uint8_t>(colour >> 8);
  pixel[2] = static_cast<std::uint8_t>(colour);
  pixel[3] = alpha;
}

void fill_box(Canvas canvas, int left, int top, int width, int height) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) put(canvas, x, y, kBoxColour, kBoxAlpha);
  }
}

// One line of text with its first cell's corner at (x0, y0).
void write_text(Canvas canvas, int x0, int y0, std::string_view text) {
  for (std::size_t column = 0; column < text.size(); ++column) {
    // Where char is signed, a byte from 0x80 up would be a negative index into the font without
    // this cast.
    const auto character = static_cast<std::uint8_t>(text[column]);
    const int left = x0 + static_cast<int>(column) * kTextCellWidth;
    for (int y = 0; y < kFont8x14Height; ++y) {
      const std::uint8_t bits = kFont8x14[character][y];
      for (int x = 0; x < kTextCellWidth; ++x) {
        // Bit 7 is the leftmost pixel of the cell. Clear bits paint nothing, so the box shows
        // through.
        if ((bits & (0x80 >> x)) != 0) put(canvas, left + x, y0 + y, kTextColour, 255);
      }
    }
  }
}

}  // namespace

std::vector<std::uint8_t> help_overlay(const std::vector<std::string_view>& lines) {
  // Zero bytes mean alpha 0, which keeps the picture clear outside the box.
  std::vector<std::uint8_t> rgba(kPageBytes * kOverlayBytesPerPixel, 0);
  const Canvas canvas{rgba, kScreenWidth, kScreenHeight};
  std::size_t longest = 0;
  for (const std::string_view line : lines) longest = std::max(longest, line.size());
  const int width = static_cast<int>(longest) * kTextCellWidth + 2 * kMargin;
  const int height = static_cast<int>(lines.size()) * kTextCellHeight + 2 * kMargin;
  // With 8-pixel cells, a longest line of 40 characters gives a width of 344 and a left edge of
  // 148. A box larger than the screen gets a negative corner, and put crops it on both sides.
  const int left = (kScreenWidth - width) / 2;
  const int top = (kScreenHeight - height) / 2;
  fill_box(canvas, left, top, width, height);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    write_text(canvas, left + kMargin, top + kMargin + static_cast<int>(row) * kTextCellHeight,
               lines[row]);
  }
  return rgba;
}

Overlay badge_overlay(std::string_view text) {
  Overlay badge;
  // With 8 x 14 cells, a text of 5 characters makes a badge of 48 x 22 pixels. An empty text still
  // gives a box 8 pixels wide.
  badge.width = static_cast<int>(text.size()) * kTextCellWidth + 2 * kBadgeMargin;
  badge.height = kTextCellHeight + 2 * kBadgeMargin;
  badge.rgba.assign(static_cast<std::size_t>(badge.width) * badge.height * kOverlayBytesPerPixel,
                    0);
  const Canvas canvas{badge.rgba, badge.width, badge.height};
  fill_box(canvas, 0, 0, badge.width, badge.height);
  write_text(canvas, kBadgeMargin, kBadgeMargin, text);
  return badge;
}

}  // namespace ega
