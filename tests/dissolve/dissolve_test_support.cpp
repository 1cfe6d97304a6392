// Helpers of the demonstration's unit tests that need the glyph table.
#include "tests/dissolve/dissolve_test_support.h"

#include "dissolve/dissolve_glyphs.h"
#include "lesson/write_glyphs.h"

using namespace lesson;

// Turns a text's two-byte codes into glyph numbers and checks a page's pixels against the glyphs'
// source pictures. The look-up selects this lesson's table itself, so a table chosen earlier
// cannot change its result.
void select_dissolve_glyphs() {
  use_glyph_table({kDissolveGlyphs.table, kDissolveGlyphs.codes});
}

// Character 3 is text[6] and text[7]; j is not checked against the text's length.
int glyph_of(const ShortText& text, int j) {
  select_dissolve_glyphs();
  ShortText code;
  code.length = 2;
  code.bytes[0] = text[2 * j];
  code.bytes[1] = text[2 * j + 1];
  return find_glyph(code);
}

// Dividing by the scale maps screen pixels back to the picture: at scale 2, offsets 6 and 7 both
// test row or column 3.
bool cell_shows_glyph(int page, int left, int top, int scale, int n, std::uint8_t background,
                      std::uint8_t foreground) {
  // Glyphs count from 1, so an unknown number fails here before n - 1 indexes outside the sources.
  if (n < 1 || n > static_cast<int>(kDissolveGlyphSources.size())) return false;
  const GlyphSource& glyph = kDissolveGlyphSources[n - 1];
  for (int y = 0; y < kGlyphSize * scale; ++y) {
    for (int x = 0; x < (kGlyphSize - 1) * scale; ++x) {
      const bool ink = glyph.rows[y / scale][x / scale] == kGlyphInk;
      if (pixel(page, left + x, top + y) != (ink ? foreground : background)) return false;
    }
  }
  return true;
}
