// Loading the sprite store from the sprite file: each record is painted on the scratch page 1,
// captured into an image block and erased again, while the title on page 0 stays on view.
//
// The sprite file "shapes.out": records of one-byte fields, one after another up to the end of
// the file, with no header, count or trailer.
//
//   offset  size             field
//   0       1                W: largest x index, 0..255; the sprite is W + 1 pixels wide
//   1       1                H: largest y index, 0..255; the sprite is H + 1 pixels high
//   2       (W + 1)(H + 1)   pixels, one colour number (0..15) each, column by column: pixel
//                            (x, y) is the byte at offset 2 + x (H + 1) + y, so column 0 comes
//                            first, top to bottom, then column 1, and so on
//
// A record takes 3 bytes (a 1 x 1 sprite) to 65,538 bytes (256 x 256). Colour 0 is a pixel like
// any other: a sprite is a full rectangle, and XOR drawing makes its black pixels leave the
// picture under them unchanged. Record k is sprite k; an empty file is an empty store. A file
// that ends inside a record is runtime error 100; records after the 21st are never read.
#include "lesson/sprites.h"

#include "platform/graphics/graph.h"

namespace lesson {

SpriteStore sprite_store{};

const void* sprite_image(int n) {
  if (n < 1 || n > kSpriteSlots) return nullptr;
  return sprite_store[n - 1];
}

const void* grab_image(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                       std::uint16_t& size) {
  size = ImageSize(x1, y1, x2, y2);
  std::byte* block = allocate(size);
  GetImage(x1, y1, x2, y2, block);
  // Drawn over itself with XOR, the image leaves every pixel of the rectangle black.
  PutImage(x1, y1, block, kXorPut);
  return block;
}

const void* capture_sprite(ByteFile& file) {
  SetActivePage(kSpriteScratchPage);
  SetVisualPage(kSpriteViewPage);
  const std::uint8_t last_x = read_byte(file);
  const std::uint8_t last_y = read_byte(file);
  for (int x = 0; x <= last_x; ++x) {
    for (int y = 0; y <= last_y; ++y) {
      const std::uint8_t colour = read_byte(file);
      PutPixel(static_cast<std::int16_t>(kSpritePaintX + x),
               static_cast<std::int16_t>(kSpritePaintY + y), colour);
    }
  }
  std::uint16_t size = 0;  // the size of the block is not kept
  const void* image =
      grab_image(kSpritePaintX, kSpritePaintY, static_cast<std::int16_t>(kSpritePaintX + last_x),
                 static_cast<std::int16_t>(kSpritePaintY + last_y), size);
  SetActivePage(kSpriteViewPage);
  SetVisualPage(kSpriteViewPage);
  return image;
}

void load_sprites(const char* file_name) {
  sprite_store = {};
  // Read only: nothing is ever written, and a read-only copy of the data must load.
  ByteFile file = open_bytes(file_name, ByteAccess::kReadOnly);
  int n = 1;
  while (n <= kSpriteSlots && !at_end(file)) {
    sprite_store[n - 1] = capture_sprite(file);
    ++n;
  }
  close_bytes(file);
}

}  // namespace lesson
