// Fuzz target: dissolve's write_glyphs on arbitrary bytes (codes not in the table, lone lead
// bytes, one-byte characters) at arbitrary places, scales and colours. Drawing clips; nothing
// may fail.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "dissolve/write_glyphs.h"
#include "tests/fuzz/fuzz_support.h"

// Scales up to what more than fills the screen (a glyph at 16 is 256 pixels wide); a larger one
// only takes longer to clip, pixel by pixel.
constexpr std::int16_t kLeastScale = -2;
constexpr std::int16_t kGreatestScale = 16;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_fuzz_platform(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const auto x = provider.ConsumeIntegral<std::int16_t>();
  const auto y = provider.ConsumeIntegral<std::int16_t>();
  const auto xscale = provider.ConsumeIntegralInRange<std::int16_t>(kLeastScale, kGreatestScale);
  const auto yscale = provider.ConsumeIntegralInRange<std::int16_t>(kLeastScale, kGreatestScale);
  const auto background = provider.ConsumeIntegral<std::uint16_t>();
  const auto foreground = provider.ConsumeIntegral<std::uint16_t>();
  const std::string text = provider.ConsumeRemainingBytesAsString();
  write_glyphs(x, y, ShortText(text), xscale, yscale, background, foreground);
  return 0;
}
