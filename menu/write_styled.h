// The menu's styled text writer: one ShortText at a screen position, its one-byte characters in
// the graphics library's fonts, its two-byte GB2312 characters painted from the menu's glyph
// table (menu_glyphs.h), with the style groups in braces and the fixed line wrap. The table
// format and its look-ups are the glyphs library's; this file owns the menu's GlyphRows.
#pragma once

#include <cstdint>

#include "platform/runtime/short_text.h"

namespace menu {

// Where a line that has run past the right side starts again.
inline constexpr std::uint16_t kWrapAfterX = 624;  // a character starting beyond it wraps
inline constexpr std::uint16_t kWrapToX = 48;
inline constexpr std::uint16_t kWrapLineStep = 20;  // pixels down to the next line

// Draws `text` with its first character at (x, y): one-byte characters by OutTextXY in the
// current drawing colour, offset by the style's dx, dy; glyphs with their top-left corner at the
// pen, each glyph pixel a block of xscale x yscale pixels in `colour`, transparent elsewhere.
// The style (dx, dy, font, size, glyph scales) starts afresh at every call. A two-byte code
// missing from the table draws nothing and still moves the pen by one glyph. The text style set
// last stays in effect after the call.
void write_styled(std::uint16_t x, std::uint16_t y, ShortText text, std::int16_t xscale,
                  std::int16_t yscale, std::uint16_t colour);

// The number (from 1) of the first entry of the menu's code list equal to lead, trail; 0 when
// the table has no such code.
int find_glyph(std::uint8_t lead, std::uint8_t trail);

// Copies glyph n of the menu's table into the writer's GlyphRows. NOTE: n from 1 to 38.
void load_glyph(int n);

// Paints the glyph in GlyphRows with its top-left corner at (left, top): every set bit a block of
// xscale x yscale pixels by PutPixel, column by column; clear bits paint nothing.
void draw_glyph(std::uint16_t left, std::uint16_t top, std::int16_t xscale, std::int16_t yscale,
                std::uint16_t colour);

}  // namespace menu
