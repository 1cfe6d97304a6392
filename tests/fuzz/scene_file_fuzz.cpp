// Fuzz target: arbitrary bytes as the scene file "shapes.tex", read by reset_scenes and
// load_scenes exactly as dissolve reads it. The only way out besides a normal end is runtime
// error 106; the table never holds more than 60 scenes.
#include <cstdint>
#include <cstdlib>

#include "lesson/scenes.h"
#include "platform/runtime/console.h"
#include "tests/fuzz/fuzz_support.h"

using namespace lesson;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_fuzz_platform(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  put_file(kSceneFileName, data, size);
  reset_scenes();
  try {
    load_scenes();
  } catch (const ProgramEnded& end) {
    if (end.code != kErrorInvalidNumber) std::abort();
    close_files_left_open();
  }
  if (scene_count < 0 || scene_count > kSceneCount) std::abort();
  return 0;
}
