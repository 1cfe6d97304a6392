// Pictures of the display: a page or the text screen as 8-bit RGB through the palette, and the
// 4:3 stretch a CRT shows. Everything read from the display memory is masked or clamped first,
// since another process may have left the file corrupt.
#include "platform/machine/picture.h"

#include <array>
#include <cstring>

#include "platform/machine/font_8x14.h"

namespace ega {

namespace {

constexpr int kBytesPerPixel = Picture::kBytesPerPixel;
constexpr int kAspectWidth = 4;             // a CRT's picture is 4 units wide ...
constexpr int kAspectHeight = 3;            // ... and 3 high
constexpr std::uint8_t kColourMask = 0x0F;  // pixel values and palette entries are 0..15

// The 0xRRGGBB that pixel value `value` shows as through the display's palette.
std::uint32_t shown_colour(const DisplayHeader& header, std::uint8_t value) {
  return kStandardColours[header.palette[value & kColourMask] & kColourMask];
}

// A black picture of `width` x `height` pixels.
Picture blank_picture(int width, int height) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.assign(std::size_t{static_cast<std::size_t>(width)} * height * kBytesPerPixel, 0);
  return picture;
}

// The colours that the 16 pixel values show as through the display's palette, each as the
// kChannels bytes of one pixel (R, G, B, and an opaque alpha when there are four), so that a
// pixel is one table look-up and one store.
template <int kChannels>
using ShownColours = std::array<std::array<std::uint8_t, kChannels>, kColourCount>;

template <int kChannels>
ShownColours<kChannels> shown_colours(const DisplayHeader& header) {
  ShownColours<kChannels> colours{};
  for (int value = 0; value < kColourCount; ++value) {
    const std::uint32_t colour = shown_colour(header, static_cast<std::uint8_t>(value));
    std::array<std::uint8_t, kChannels>& bytes = colours[static_cast<std::size_t>(value)];
    bytes[0] = static_cast<std::uint8_t>(colour >> 16);
    bytes[1] = static_cast<std::uint8_t>(colour >> 8);
    bytes[2] = static_cast<std::uint8_t>(colour);
    if constexpr (kChannels == 4) bytes[3] = 0xFF;
  }
  return colours;
}

// Stores one pixel of kChannels bytes.
template <int kChannels>
void put_pixel(std::uint8_t* out, const std::array<std::uint8_t, kChannels>& colour) {
  std::memcpy(out, colour.data(), kChannels);
}

// The 80 x 25 text screen drawn with the 8 x 14 font into the 640 x 350 pixels at `out`: each
// cell's character in its attribute's foreground on its background (low and high four bits),
// both through the palette.
template <int kChannels>
void draw_text_screen(const DisplayMemory& memory, std::uint8_t* out) {
  const DisplayHeader& header = memory.header;
  const ShownColours<kChannels> colours = shown_colours<kChannels>(header);
  constexpr int kWidth = kTextColumns * kTextCellWidth;
  for (int cell = 0; cell < kTextCells; ++cell) {
    const std::uint8_t character = header.text[cell * 2];
    const std::uint8_t attribute = header.text[cell * 2 + 1];
    const auto& foreground = colours[attribute & kColourMask];
    const auto& background = colours[attribute >> 4];
    const int left = (cell % kTextColumns) * kTextCellWidth;
    const int top = (cell / kTextColumns) * kTextCellHeight;
    for (int row = 0; row < kTextCellHeight; ++row) {
      const std::uint8_t bits = kFont8x14[character][row];
      // The cell's row is made apart and stored at once: one store of the row, not eight.
      std::array<std::uint8_t, kTextCellWidth * kChannels> line;
      for (int column = 0; column < kTextCellWidth; ++column) {
        put_pixel<kChannels>(line.data() + column * kChannels,
                             (bits & (0x80 >> column)) ? foreground : background);
      }
      std::memcpy(
          out + (std::size_t{static_cast<std::size_t>(top + row)} * kWidth + left) * kChannels,
          line.data(), line.size());
    }
  }
}

// Page `page` through the palette into the 640 x 350 pixels at `out`.
template <int kChannels>
void draw_page(const DisplayMemory& memory, int page, std::uint8_t* out) {
  const ShownColours<kChannels> colours = shown_colours<kChannels>(memory.header);
  const std::uint8_t* pixels = memory.pages[page & 1];
  for (std::size_t i = 0; i < kPageBytes; ++i, out += kChannels) {
    put_pixel<kChannels>(out, colours[pixels[i] & kColourMask]);
  }
}

// What the display shows into the 640 x 350 pixels at `out`.
template <int kChannels>
void draw_visible(const DisplayMemory& memory, std::uint8_t* out) {
  static_assert(kTextColumns * kTextCellWidth == kScreenWidth);
  static_assert(kTextRows * kTextCellHeight == kScreenHeight);
  if (memory.header.mode != kModeGraphics) return draw_text_screen<kChannels>(memory, out);
  // A corrupt visible page number shows the nearest page there is.
  const int page =
      memory.header.visible_page >= kPageCount ? kPageCount - 1 : memory.header.visible_page;
  draw_page<kChannels>(memory, page, out);
}

}  // namespace

bool well_formed(const Picture& picture) {
  return picture.width > 0 && picture.height > 0 &&
         picture.rgb.size() == std::size_t{static_cast<std::size_t>(picture.width)} *
                                   static_cast<std::size_t>(picture.height) * kBytesPerPixel;
}

Picture render_page(const DisplayMemory& memory, int page) {
  Picture picture = blank_picture(kScreenWidth, kScreenHeight);
  draw_page<kBytesPerPixel>(memory, page, picture.rgb.data());
  return picture;
}

Picture render_visible(const DisplayMemory& memory) {
  Picture picture = blank_picture(kScreenWidth, kScreenHeight);
  draw_visible<kBytesPerPixel>(memory, picture.rgb.data());
  return picture;
}

void render_visible_rgba(const DisplayMemory& memory, std::uint8_t* rgba) {
  draw_visible<4>(memory, rgba);
}

Picture aspect_corrected(const Picture& picture) {
  if (!well_formed(picture)) return Picture{};
  Picture stretched = blank_picture(picture.width, picture.width * kAspectHeight / kAspectWidth);
  const std::size_t row_bytes =
      std::size_t{static_cast<std::size_t>(picture.width)} * kBytesPerPixel;
  for (int y = 0; y < stretched.height; ++y) {
    // The source row under the centre of the output row.
    const long long source_y = (2LL * y + 1) * picture.height / (2LL * stretched.height);
    std::memcpy(&stretched.rgb[y * row_bytes], &picture.rgb[source_y * row_bytes], row_bytes);
  }
  return stretched;
}

}  // namespace ega
