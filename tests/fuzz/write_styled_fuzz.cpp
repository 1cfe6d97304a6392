// Fuzz target: menu's write_styled on arbitrary texts (style groups, lone lead bytes, texts
// that end inside a group) at arbitrary places, scales and colours, with the stroked font of
// the seed corpus as "TRIP.CHR" in the working folder. Drawing clips; nothing may fail. What the
// writer may never do is checked after every input: paint a pixel in a colour other than the
// glyphs' colour and the drawing colour of the one-byte characters (glyphs are transparent, so
// nothing else is ever painted), touch the page that is not active or the display's header, or
// change the drawing colour.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "menu/write_styled.h"
#include "platform/graphics/graph.h"
#include "platform/machine/display.h"
#include "platform/machine/program_display.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"

using namespace menu;

namespace {

// Scales up to what more than fills the screen (a glyph at 16 is 256 pixels wide); a larger one
// only takes longer to clip, pixel by pixel.
constexpr std::int16_t kLeastScale = -2;
constexpr std::int16_t kGreatestScale = 16;

// Every pixel of the active page is the ground, the drawing colour or the text's colour; the
// other page is untouched. A row all of ground is passed over at once.
EGA_FUZZ_UNTRACED void check_painted(const std::uint8_t* active, const std::uint8_t* other,
                                     std::uint8_t ground, std::uint8_t drawing_colour,
                                     std::uint8_t colour) {
  const auto other_ground = static_cast<std::uint8_t>((ground + 1) % ega::kColourCount);
  if (!all_bytes_are(other, ega::kPageBytes, other_ground)) {
    fuzz_require(false, "the page not active was painted");
  }
  for (std::size_t at = 0; at < ega::kPageBytes; at += ega::kScreenWidth) {
    if (all_bytes_are(active + at, ega::kScreenWidth, ground)) continue;
    for (std::size_t x = at; x < at + ega::kScreenWidth; ++x) {
      const std::uint8_t now = active[x];
      if (now == ground || now == drawing_colour || now == colour) continue;
      fuzz_require(false, "pixel " + std::to_string(x % ega::kScreenWidth) + "," +
                              std::to_string(x / ega::kScreenWidth) + " in colour " +
                              std::to_string(now));
    }
  }
}

}  // namespace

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
  const auto page = provider.ConsumeIntegralInRange<std::uint16_t>(0, 1);
  const auto ground = provider.ConsumeIntegralInRange<std::uint8_t>(0, 15);
  const auto drawing_colour = provider.ConsumeIntegralInRange<std::uint16_t>(0, 15);
  const std::string text = provider.ConsumeRemainingBytesAsString();

  // Both pages filled with a colour of their own, so that every pixel painted can be seen.
  SetActivePage(page);
  SetColor(drawing_colour);
  SetWriteMode(kCopyMode);
  const ega::DisplayRef display = ega::program_display();
  std::memset(display.page(page), ground, ega::kPageBytes);
  std::memset(display.page(1 - page), (ground + 1) % ega::kColourCount, ega::kPageBytes);
  const ega::DisplayHeader before = display_header_copy();

  write_styled(x, y, ShortText(text), xscale, yscale, colour);

  check_header_intact(before, DrawingMayChange::kNothing);
  check_pixels_are_colours();
  check_painted(display.page(page), display.page(1 - page), ground,
                static_cast<std::uint8_t>(drawing_colour), static_cast<std::uint8_t>(colour % 16));
  // The drawing colour is still the caller's: a dot drawn by Line takes it.
  Line(0, 0, 0, 0);
  fuzz_require(GetPixel(0, 0) == drawing_colour, "the drawing colour changed");
  return 0;
}
