// The look-ups over a program's glyph table and code list.
#include "glyphs/glyphs.h"

#include <cassert>

// A linear search turns a two-byte character code into the glyph number from which load_glyph
// unpacks the bitmap, so a result of 0 must be caught in between.
int find_glyph(std::span<const std::uint8_t> codes, std::uint8_t lead, std::uint8_t trail) {
  const std::size_t count = codes.size() / kGlyphCodeBytes;
  for (std::size_t n = 0; n < count; ++n) {
    if (codes[n * 2] == lead && codes[n * 2 + 1] == trail) return static_cast<int>(n + 1);
  }
  return 0;
}

void load_glyph(std::span<const std::uint8_t> table, int n, GlyphRows& rows) {
  assert(n >= 1 && static_cast<std::size_t>(n) * kGlyphBytes <= table.size());
  // For n = 3 the base is 64, and row r = 1 is built from bytes 66 (low) and 67 (high).
  const std::size_t base = static_cast<std::size_t>(n - 1) * kGlyphBytes;
  for (int r = 0; r < kGlyphSize; ++r) {
    rows[r] = static_cast<std::uint16_t>(table[base + 2 * r] | (table[base + 2 * r + 1] << 8));
  }
}
