// Fuzz target: menu's write_styled on arbitrary texts (style groups, lone lead bytes, texts
// that end inside a group) at arbitrary places, scales and colours, with the stroked font of
// the seed corpus as "TRIP.CHR" in the working folder. Drawing clips; nothing may fail.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "menu/write_styled.h"
#include "platform/graph.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"

// Scales up to what more than fills the screen (a glyph at 16 is 256 pixels wide); a larger one
// only takes longer to clip, pixel by pixel.
constexpr std::int16_t kLeastScale = -2;
constexpr std::int16_t kGreatestScale = 16;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_fuzz_platform(true);
  put_file("TRIP.CHR", read_file(EGA_FUZZ_FONT));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const auto x = provider.ConsumeIntegral<std::uint16_t>();
  const auto y = provider.ConsumeIntegral<std::uint16_t>();
  const auto xscale = provider.ConsumeIntegralInRange<std::int16_t>(kLeastScale, kGreatestScale);
  const auto yscale = provider.ConsumeIntegralInRange<std::int16_t>(kLeastScale, kGreatestScale);
  const auto colour = provider.ConsumeIntegral<std::uint16_t>();
  const std::string text = provider.ConsumeRemainingBytesAsString();
  write_styled(x, y, ShortText(text), xscale, yscale, colour);
  return 0;
}
