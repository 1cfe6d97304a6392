// The lessons' opaque glyph writer: Chinese texts painted from the lesson's own glyph table
// (use_glyph_table), every pixel of a glyph's cell enlarged to a block and painted through PutPixel
// in the foreground (ink) or background colour. Positions are in unscaled units, scaled with the
// size.
#pragma once

#include <cstdint>
#include <span>

#include "glyphs/glyphs.h"
#include "platform/runtime/short_text.h"

namespace lesson {

// Characters step by 15 unscaled units, so neighbours overlap by one column.
inline constexpr int kGlyphStep = 15;

// The glyph being drawn: load_glyph writes it, draw_glyph_opaque reads it.
extern GlyphRows glyph_rows;

// A program's glyph table and its code list, in the format of glyphs/glyphs.h.
struct GlyphTableView {
  std::span<const std::uint8_t> table;
  std::span<const std::uint8_t> codes;
};

// Makes the writer draw from `glyphs` from now on: each lesson selects its own table before it
// writes; until then the writer knows no glyph and draws nothing.
void use_glyph_table(GlyphTableView glyphs);

// The entry (from 1) of the first code of the selected code list equal to `code`, length and
// bytes; 0 when none is.
int find_glyph(const ShortText& code);

// Copies glyph n of the selected table into glyph_rows. NOTE: n names a glyph of the table.
void load_glyph(int n);

// Paints the glyph in glyph_rows with its top-left block at (xscale x, yscale (bottom - 15)):
// column by column within each row, every block by PutPixel, x outer and y inner.
void draw_glyph_opaque(std::int16_t x, std::int16_t bottom, std::int16_t xscale,
                       std::int16_t yscale, std::uint16_t background, std::uint16_t foreground);

// Writes `text`, every two bytes one character, from unscaled (x, y): character j covers the
// unscaled columns x + 15j to x + 15j + 15 and rows y + 1 to y + 16. Draws on the active page in
// the current viewport, clipped by it; changes no graphics state. An odd final byte is ignored;
// a code missing from the table draws nothing but still takes its place.
void write_glyphs(std::int16_t x, std::int16_t y, ShortText text, std::int16_t xscale,
                  std::int16_t yscale, std::uint16_t background, std::uint16_t foreground);

}  // namespace lesson
