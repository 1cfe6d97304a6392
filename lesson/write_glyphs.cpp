// The opaque glyph writer over the glyph table that the lesson has selected.
#include "lesson/write_glyphs.h"

#include "platform/graphics/graph.h"

namespace lesson {

// Paints texts of two-byte codes as opaque cells of scaled blocks. A lesson first selects its
// table; write_glyphs then looks up each code, loads its rows into the shared glyph_rows and
// paints them, so a load must come directly before its draw.
GlyphRows glyph_rows{};

namespace {
// The view holds spans, not copies: the selected table and codes must stay alive as long as glyphs
// are written.
GlyphTableView selected_glyphs = {};
}  // namespace

void use_glyph_table(GlyphTableView glyphs) {
  selected_glyphs = glyphs;
}

int find_glyph(const ShortText& code) {
  if (code.length != kGlyphCodeBytes) return 0;
  // The leading :: reaches the glyph library's function; the plain name would mean this one.
  return ::find_glyph(selected_glyphs.codes, code[0], code[1]);
}

void load_glyph(int n) {
  ::load_glyph(selected_glyphs.table, n, glyph_rows);
}

void draw_glyph_opaque(std::int16_t x, std::int16_t bottom, std::int16_t xscale,
                       std::int16_t yscale, std::uint16_t background, std::uint16_t foreground) {
  int row = bottom - (kGlyphSize - 1);
  for (int r = 0; r < kGlyphSize; ++r) {
    for (int c = 0; c < kGlyphSize; ++c) {
      // The highest bit is the leftmost column: c = 0 tests bit 15, c = 15 tests bit 0.
      const bool ink = (glyph_rows[r] >> (kGlyphSize - 1 - c)) & 1u;
      const std::uint16_t colour = ink ? foreground : background;
      // The scale multiplies the position as well as the size: x = 10, c = 3 and xscale = 2 give
      // pixel columns 26 and 27.
      const int left = xscale * (x + c);
      const int top = yscale * row;
      for (int px = left; px < left + xscale; ++px) {
        for (int py = top; py < top + yscale; ++py) {
          // Coordinates wrap to 16 bits as the old machine's arithmetic did.
          PutPixel(static_cast<std::int16_t>(px), static_cast<std::int16_t>(py), colour);
        }
      }
    }
    ++row;
  }
}

void write_glyphs(std::int16_t x, std::int16_t y, ShortText text, std::int16_t xscale,
                  std::int16_t yscale, std::uint16_t background, std::uint16_t foreground) {
  int column = x;
  for (int k = 0; k + 1 < text.length; k += kGlyphCodeBytes) {
    ShortText code;
    code.length = kGlyphCodeBytes;
    code.bytes[0] = text[k];
    code.bytes[1] = text[k + 1];
    const int n = find_glyph(code);
    if (n != 0) {
      load_glyph(n);
      draw_glyph_opaque(static_cast<std::int16_t>(column), static_cast<std::int16_t>(y + 16),
                        xscale, yscale, background, foreground);
    }
    // The step is one less than the cell's 16 columns, so the next glyph drawn repaints the
    // previous cell's last column, background included.
    column += kGlyphStep;
  }
}

}  // namespace lesson
