// Fuzz target: arbitrary bytes as the sprite file "shapes.out", loaded by load_sprites exactly
// as dissolve loads it (painted and captured on page 1). A record cut short must end in runtime
// error 100; every other input must load; a loaded slot must draw back.
#include <cstdint>
#include <cstdlib>

#include "lesson/sprites.h"
#include "platform/graphics/graph.h"
#include "platform/runtime/console.h"
#include "tests/fuzz/fuzz_support.h"

using namespace lesson;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_fuzz_platform(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  put_file(kSpriteFileName, data, size);
  try {
    load_sprites();
    for (int n = 1; n <= kSpriteSlots; ++n) {
      if (const void* image = sprite_image(n); image != nullptr) PutImage(0, 0, image, kXorPut);
    }
  } catch (const ProgramEnded& end) {
    if (end.code != kErrorDiskRead) std::abort();
    close_files_left_open();
  }
  sprite_store = {};
  release_heap();
  return 0;
}
