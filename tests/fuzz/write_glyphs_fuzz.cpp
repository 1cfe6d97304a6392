// Fuzz target: the opaque writer over dissolve's glyph table on arbitrary bytes (codes not in the
// table, lone lead bytes, one-byte characters) at arbitrary places, scales and colours. Drawing
// clips; nothing may fail. What the writer may never do is checked after every input: paint a pixel
// outside the cells of its text, paint one in a colour other than its two, touch the page that is
// not active or the display's header, or leave the drawing colour changed.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dissolve/dissolve_glyphs.h"
#include "lesson/write_glyphs.h"
#include "platform/graphics/graph.h"
#include "platform/machine/display.h"
#include "platform/machine/program_display.h"
#include "tests/fuzz/fuzz_support.h"

using namespace lesson;

namespace {

// Scales up to what more than fills the screen (a glyph at 16 is 256 pixels wide); a larger one
// only takes longer to clip, pixel by pixel.
constexpr std::int16_t kLeastScale = -2;
constexpr std::int16_t kGreatestScale = 16;
constexpr int kCoordinates = 1 << 16;  // positions wrap to 16 bits
// The writer stores every pixel of a character's scaled cell, one at a time, on the screen or
// not: an input's text is cut to the characters whose cells hold this many pixels at its scales,
// one character at the largest scales, so that no input costs a hundred such cells.
constexpr int kPixelsPerInput = kGlyphSize * kGreatestScale * kGlyphSize * kGreatestScale;

// `text` cut to as many whole characters as kPixelsPerInput allows at these scales.
ShortText within_budget(const std::string& text, int xscale, int yscale) {
  const int cell = kGlyphSize * std::max(xscale, 1) * kGlyphSize * std::max(yscale, 1);
  const auto characters = static_cast<std::size_t>(kPixelsPerInput / cell);
  return ShortText(std::string_view(text).substr(0, characters * kGlyphCodeBytes));
}

// True when screen position `at` lies in [start, start + width) on the wrapping 16-bit line.
bool within(int at, int start, int width) {
  return ((at - start) % kCoordinates + kCoordinates) % kCoordinates < width;
}

// Which screen columns and rows the cells of a text of `characters` characters at unscaled
// (x, y) cover: character j covers unscaled columns x + 15j to x + 15j + 15 and rows y + 1 to
// y + 16.
EGA_FUZZ_UNTRACED void cells(int x, int y, int characters, int xscale, int yscale,
                             std::vector<bool>& columns, std::vector<bool>& rows) {
  columns.assign(ega::kScreenWidth, false);
  rows.assign(ega::kScreenHeight, false);
  if (xscale <= 0 || yscale <= 0) return;  // no block has a pixel
  for (int j = 0; j < characters; ++j) {
    for (int sx = 0; sx < ega::kScreenWidth; ++sx) {
      if (within(sx, xscale * (x + kGlyphStep * j), kGlyphSize * xscale)) columns[sx] = true;
    }
  }
  if (characters == 0) return;
  for (int sy = 0; sy < ega::kScreenHeight; ++sy)
    rows[sy] = within(sy, yscale * (y + 1), kGlyphSize * yscale);
}

// Every pixel painted on the active page lies in a cell of the text and is in the background or
// the foreground colour; the other page is untouched. Row by row: a row of no cell must be all
// ground.
EGA_FUZZ_UNTRACED void check_painted(const std::uint8_t* active, const std::uint8_t* other,
                                     std::uint8_t ground, std::uint16_t background,
                                     std::uint16_t foreground, const std::vector<bool>& columns,
                                     const std::vector<bool>& rows) {
  const auto other_ground = static_cast<std::uint8_t>((ground + 1) % ega::kColourCount);
  if (!all_bytes_are(other, ega::kPageBytes, other_ground)) {
    fuzz_require(false, "the page not active was painted");
  }
  for (int sy = 0; sy < ega::kScreenHeight; ++sy) {
    const std::uint8_t* row = active + static_cast<std::size_t>(sy) * ega::kScreenWidth;
    if (all_bytes_are(row, ega::kScreenWidth, ground)) continue;
    for (int sx = 0; sx < ega::kScreenWidth; ++sx) {
      const std::uint8_t now = row[sx];
      if (now == ground) continue;
      // A message is made only for a pixel that breaks a rule, not for each painted one.
      const auto pixel = [sx, sy] { return std::to_string(sx) + "," + std::to_string(sy); };
      if (!columns[sx] || !rows[sy]) fuzz_require(false, "pixel " + pixel() + " outside its cells");
      if (now != background % ega::kColourCount && now != foreground % ega::kColourCount) {
        fuzz_require(false, "pixel " + pixel() + " in colour " + std::to_string(now));
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_fuzz_platform(true);
  use_glyph_table({kDissolveGlyphs.table, kDissolveGlyphs.codes});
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
  const auto page = provider.ConsumeIntegralInRange<std::uint16_t>(0, 1);
  const auto ground = provider.ConsumeIntegralInRange<std::uint8_t>(0, 15);
  const auto drawing_colour = provider.ConsumeIntegralInRange<std::uint16_t>(0, 15);
  const ShortText text = within_budget(provider.ConsumeRemainingBytesAsString(), xscale, yscale);

  // Both pages filled with a colour of their own, so that every pixel painted can be seen.
  SetActivePage(page);
  SetColor(drawing_colour);
  const ega::DisplayRef display = ega::program_display();
  std::memset(display.page(page), ground, ega::kPageBytes);
  std::memset(display.page(1 - page), (ground + 1) % ega::kColourCount, ega::kPageBytes);
  const ega::DisplayHeader before = display_header_copy();

  write_glyphs(x, y, text, xscale, yscale, background, foreground);

  check_header_intact(before, DrawingMayChange::kNothing);
  check_pixels_are_colours();
  std::vector<bool> columns;
  std::vector<bool> rows;
  cells(x, y, text.length / 2, xscale, yscale, columns, rows);
  check_painted(display.page(page), display.page(1 - page), ground, background, foreground, columns,
                rows);
  // The drawing colour is still the caller's: a dot drawn by Line takes it.
  Line(0, 0, 0, 0);
  fuzz_require(GetPixel(0, 0) == drawing_colour, "the drawing colour changed");
  return 0;
}
