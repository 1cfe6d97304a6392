// Fuzz target: the PNG reader of `ega aspect` (and of the tests' references) on arbitrary files,
// and the 4:3 picture it makes of a picture of the screen's size. Whatever is read is a whole
// picture of a sane size; whatever cannot be read is refused, never half-read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/machine/display.h"
#include "platform/machine/picture.h"
#include "platform/posix/png.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  make_fuzz_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  put_file("picture.png", data, size);
  const std::optional<ega::Picture> picture = ega::read_png(fuzz_folder() + "/picture.png");
  if (!picture) return 0;
  check(picture->width > 0 && picture->height > 0);
  check(picture->rgb.size() == std::size_t{3} * static_cast<std::size_t>(picture->width) *
                                   static_cast<std::size_t>(picture->height));
  if (picture->width == ega::kScreenWidth && picture->height == ega::kScreenHeight) {
    const ega::Picture wide = ega::aspect_corrected(*picture);
    check(wide.rgb.size() == std::size_t{3} * static_cast<std::size_t>(wide.width) *
                                 static_cast<std::size_t>(wide.height));
  }
  return 0;
}
