// The window's help over the picture; see help_overlay.h.
#include "monitor/help_overlay.h"

#include <algorithm>

#include "platform/machine/display.h"
#include "platform/machine/font_8x14.h"

namespace ega {
namespace {

constexpr int kMargin = 12;  // pixels between the box's edge and the text
constexpr std::uint8_t kBoxAlpha = 224;
constexpr std::uint32_t kBoxColour = 0x000040;   // dark blue
constexpr std::uint32_t kTextColour = 0xFFFF55;  // the machine's yellow

void put(std::vector<std::uint8_t>& rgba, int x, int y, std::uint32_t colour, std::uint8_t alpha) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  std::uint8_t* pixel =
      &rgba[(static_cast<std::size_t>(y) * kScreenWidth + x) * kOverlayBytesPerPixel];
  pixel[0] = static_cast<std::uint8_t>(colour >> 16);
  pixel[1] = static_cast<std::uint8_t>(colour >> 8);
  pixel[2] = static_cast<std::uint8_t>(colour);
  pixel[3] = alpha;
}

}  // namespace

std::vector<std::uint8_t> help_overlay(const std::vector<std::string_view>& lines) {
  std::vector<std::uint8_t> rgba(kPageBytes * kOverlayBytesPerPixel, 0);
  std::size_t longest = 0;
  for (const std::string_view line : lines) longest = std::max(longest, line.size());
  const int width = static_cast<int>(longest) * kTextCellWidth + 2 * kMargin;
  const int height = static_cast<int>(lines.size()) * kTextCellHeight + 2 * kMargin;
  const int left = (kScreenWidth - width) / 2;
  const int top = (kScreenHeight - height) / 2;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) put(rgba, x, y, kBoxColour, kBoxAlpha);
  }
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const int y0 = top + kMargin + static_cast<int>(row) * kTextCellHeight;
    for (std::size_t column = 0; column < lines[row].size(); ++column) {
      const auto character = static_cast<std::uint8_t>(lines[row][column]);
      const int x0 = left + kMargin + static_cast<int>(column) * kTextCellWidth;
      for (int y = 0; y < kFont8x14Height; ++y) {
        const std::uint8_t bits = kFont8x14[character][y];
        for (int x = 0; x < kTextCellWidth; ++x) {
          if ((bits & (0x80 >> x)) != 0) put(rgba, x0 + x, y0 + y, kTextColour, 255);
        }
      }
    }
  }
  return rgba;
}

}  // namespace ega
