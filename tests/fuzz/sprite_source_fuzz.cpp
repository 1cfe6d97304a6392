// Fuzz target: the reader of `shapes`' sprite pictures (tools/shapes/sprite_source.cpp) on
// arbitrary text. Whatever it accepts is a picture of 1 to 256 pixels a side, every pixel a colour
// 0 to 15, its anchor a number; whatever it refuses it says why.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "tools/shapes/sprite_source.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  make_fuzz_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  put_file("01-fuzz.txt", data, size);
  shapes::SpriteSource sprite;
  std::string error;
  const bool read = shapes::read_sprite_source(fuzz_folder() + "/01-fuzz.txt", sprite, error);
  check(read == error.empty());
  if (!read) return 0;
  check(sprite.width >= 1 && sprite.width <= shapes::kMaxSpriteSide);
  check(sprite.height >= 1 && sprite.height <= shapes::kMaxSpriteSide);
  check(sprite.pixels.size() == static_cast<std::size_t>(sprite.width * sprite.height));
  for (const std::uint8_t pixel : sprite.pixels) check(pixel < 16);
  return 0;
}
