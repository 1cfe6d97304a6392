// Image blocks of the graphics library: ImageSize, GetImage and PutImage.
//
// An image block, byte by byte (integers little-endian):
//
//   offset  size            field
//   0       2               width - 1 (pixels), 0 .. 65535
//   2       2               height - 1 (pixels), 0 .. 65535
//   4       h x (w + 1) / 2 the rows, top first; each row packs two pixels a byte, the left
//                           pixel in the high four bits; an odd width leaves the low four bits
//                           of the row's last byte 0
//
// Two pixels a byte keep a 256 x 256 image (32772 bytes) within the 16-bit size that ImageSize
// returns. A rectangle whose block would need more than 65535 bytes has ImageSize 0 and sets
// GraphResult to -11; GetImage then writes nothing.
//
// Positions are relative to the viewport (x + its left, y + its top) but images are not
// clipped by it, only by the screen: an image that would cross the screen's left or right
// edge, or begin above its top, is not drawn at all, and rows below the bottom are dropped.
#include <algorithm>
#include <cstring>

#include "platform/graphics/graph_state.h"

namespace ega::graph {
namespace {

inline constexpr std::size_t kImageHeaderBytes = 4;
inline constexpr std::size_t kMaxImageBytes = 0xFFFF;

struct Box {
  int left, top, width, height;  // screen coordinates
};

Box image_box(int x1, int y1, int x2, int y2) {
  const Rect& v = state().viewport;
  return Box{v.left + std::min(x1, x2), v.top + std::min(y1, y2), std::abs(x2 - x1) + 1,
             std::abs(y2 - y1) + 1};
}

std::size_t row_bytes(int width) {
  return std::size_t(width + 1) / 2;
}

std::size_t block_bytes(int width, int height) {
  return kImageHeaderBytes + std::size_t(height) * row_bytes(width);
}

// Combines `rows` rows of packed image pixels into the screen from `target` on with
// `pixel(old, colour)`; each row is first unpacked to one byte a pixel, so that both loops stay
// simple enough for the compiler to vectorise. NOTE: width at most the screen's.
template <typename Combine>
void put_rows(const std::uint8_t* source, std::uint8_t* target, int width, int rows,
              Combine pixel) {
  const std::size_t stride = row_bytes(width);
  std::uint8_t unpacked[kScreenWidth + 1];
  for (int row = 0; row < rows; ++row, source += stride, target += kScreenWidth) {
    for (std::size_t i = 0; i < stride; ++i) {
      unpacked[2 * i] = static_cast<std::uint8_t>(source[i] >> 4);
      unpacked[2 * i + 1] = static_cast<std::uint8_t>(source[i] & kColourMask);
    }
    for (int i = 0; i < width; ++i) target[i] = pixel(target[i], unpacked[i]);
  }
}

}  // namespace
}  // namespace ega::graph

using namespace ega::graph;

std::uint16_t ImageSize(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const Box box = image_box(x1, y1, x2, y2);
  const std::size_t bytes = block_bytes(box.width, box.height);
  if (bytes > kMaxImageBytes) {
    state().result = grError;
    return 0;
  }
  return static_cast<std::uint16_t>(bytes);
}

// Pixels off the screen are stored as colour 0.
void GetImage(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void* bitmap) {
  require_graphics();
  const Box box = image_box(x1, y1, x2, y2);
  if (block_bytes(box.width, box.height) > kMaxImageBytes) {
    state().result = grError;
    return;
  }
  auto* out = static_cast<std::uint8_t*>(bitmap);
  const auto w1 = static_cast<std::uint16_t>(box.width - 1);
  const auto h1 = static_cast<std::uint16_t>(box.height - 1);
  out[0] = static_cast<std::uint8_t>(w1 & 0xFF);
  out[1] = static_cast<std::uint8_t>(w1 >> 8);
  out[2] = static_cast<std::uint8_t>(h1 & 0xFF);
  out[3] = static_cast<std::uint8_t>(h1 >> 8);
  const std::uint8_t* page = active_page();
  const std::size_t stride = row_bytes(box.width);
  std::uint8_t* row_out = out + kImageHeaderBytes;
  for (int row = 0; row < box.height; ++row, row_out += stride) {
    std::memset(row_out, 0, stride);
    const int y = box.top + row;
    if (y < 0 || y > ega::kMaxY) continue;
    const std::uint8_t* source = page + y * ega::kScreenWidth;
    const int first = std::max(0, -box.left);
    const int last = std::min(box.width - 1, ega::kMaxX - box.left);
    for (int i = first; i <= last; ++i) {
      const std::uint8_t pixel = source[box.left + i] & kColourMask;
      row_out[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? pixel << 4 : pixel);
    }
  }
}

// Operations: 0 copy, 1 XOR, 2 OR, 3 AND, 4 NOT (the image's inverted colours); any other
// value copies.
void PutImage(std::int16_t x, std::int16_t y, const void* bitmap, std::uint16_t operation) {
  require_graphics();
  const auto* in = static_cast<const std::uint8_t*>(bitmap);
  const int width = (in[0] | (in[1] << 8)) + 1;
  const int height = (in[2] | (in[3] << 8)) + 1;
  const int left = state().viewport.left + x;
  const int top = state().viewport.top + y;
  if (left < 0 || left + width - 1 > ega::kMaxX || top < 0) return;
  std::uint8_t* target = active_page() + top * ega::kScreenWidth + left;
  const int rows = std::min(height, ega::kMaxY - top + 1);
  const std::uint8_t* source = in + kImageHeaderBytes;
  using P = std::uint8_t;
  switch (operation) {
    case kXorPut:
      put_rows(source, target, width, rows, [](P old, P c) -> P { return old ^ c; });
      break;
    case kOrPut:
      put_rows(source, target, width, rows, [](P old, P c) -> P { return old | c; });
      break;
    case kAndPut:
      put_rows(source, target, width, rows, [](P old, P c) -> P { return old & c; });
      break;
    case kNotPut:
      put_rows(source, target, width, rows, [](P, P c) -> P { return ~c & kColourMask; });
      break;
    default:
      put_rows(source, target, width, rows, [](P, P c) -> P { return c; });
      break;
  }
  finish();
}
