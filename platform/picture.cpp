// Pictures of the display: a page or the text screen as 8-bit RGB through the palette, and the
// 4:3 stretch a CRT shows. Everything read from the display memory is masked or clamped first,
// since another process may have left the file corrupt.
#include "platform/picture.h"

#include <cstring>

#include "platform/fonts.h"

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

// Stores 0xRRGGBB as the three bytes of one pixel.
void put_rgb(std::uint8_t* out, std::uint32_t colour) {
  out[0] = static_cast<std::uint8_t>(colour >> 16);
  out[1] = static_cast<std::uint8_t>(colour >> 8);
  out[2] = static_cast<std::uint8_t>(colour);
}

// The 80 x 25 text screen drawn with the 8 x 14 font: each cell's character in its attribute's
// foreground on its background (low and high four bits), both through the palette.
Picture render_text_screen(const DisplayMemory& memory) {
  const DisplayHeader& header = memory.header;
  Picture picture = blank_picture(kTextColumns * kTextCellWidth, kTextRows * kTextCellHeight);
  for (int cell = 0; cell < kTextCells; ++cell) {
    const std::uint8_t character = header.text[cell * 2];
    const std::uint8_t attribute = header.text[cell * 2 + 1];
    const std::uint32_t foreground = shown_colour(header, attribute & kColourMask);
    const std::uint32_t background = shown_colour(header, attribute >> 4);
    const int left = (cell % kTextColumns) * kTextCellWidth;
    const int top = (cell / kTextColumns) * kTextCellHeight;
    for (int row = 0; row < kTextCellHeight; ++row) {
      const std::uint8_t bits = kFont8x14[character][row];
      std::uint8_t* out =
          &picture.rgb[(std::size_t{static_cast<std::size_t>(top + row)} * picture.width + left) *
                       kBytesPerPixel];
      for (int column = 0; column < kTextCellWidth; ++column, out += kBytesPerPixel) {
        put_rgb(out, (bits & (0x80 >> column)) ? foreground : background);
      }
    }
  }
  return picture;
}

}  // namespace

bool well_formed(const Picture& picture) {
  return picture.width > 0 && picture.height > 0 &&
         picture.rgb.size() == std::size_t{static_cast<std::size_t>(picture.width)} *
                                   static_cast<std::size_t>(picture.height) * kBytesPerPixel;
}

Picture render_page(const DisplayMemory& memory, int page) {
  Picture picture = blank_picture(kScreenWidth, kScreenHeight);
  const std::uint8_t* pixels = memory.pages[page & 1];
  std::uint8_t* out = picture.rgb.data();
  for (std::size_t i = 0; i < kPageBytes; ++i, out += kBytesPerPixel) {
    put_rgb(out, shown_colour(memory.header, pixels[i]));
  }
  return picture;
}

Picture render_visible(const DisplayMemory& memory) {
  if (memory.header.mode != kModeGraphics) return render_text_screen(memory);
  // A corrupt visible page number shows the nearest page there is.
  const int page =
      memory.header.visible_page >= kPageCount ? kPageCount - 1 : memory.header.visible_page;
  return render_page(memory, page);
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
