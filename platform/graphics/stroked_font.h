// Stroked (vector) fonts of the graphics library, as read from a ".CHR" file such as
// "TRIP.CHR": parsing and checking the file, measuring text, and turning text into pen strokes.
// The file format is documented byte by byte in stroked_font.cpp. The graphics library decides
// where the strokes are drawn and in which colour; this module only does the geometry.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ega {

struct StrokedGlyph {
  std::int16_t width = 0;             // advance in font units
  std::vector<std::int16_t> strokes;  // pen moves: x, y, flag (1 draw to, 0 move to), repeated
};

struct StrokedFont {
  std::uint8_t first_character = 0;
  std::vector<StrokedGlyph> glyphs;  // glyph i is character first_character + i
  std::int16_t top = 0;              // font units from the baseline up to the font's top line
  std::int16_t bottom = 0;           // font units from the baseline down to the descenders
};

// Parses a stroked-font file; false with `error` ("Invalid stroked font: ...") when the bytes
// are not a valid font, leaving `font` as it was. Never reads outside `bytes`.
bool parse_stroked_font(std::span<const std::uint8_t> bytes, StrokedFont& font, std::string& error);

// Writes `font` in the stroked-font file format; false with `error` when the font cannot be
// written (no characters, a range past 255, a bad pen move).
bool encode_stroked_font(const StrokedFont& font, std::vector<std::uint8_t>& bytes,
                         std::string& error);

// Width in pixels of `text` at character size `size` (1..10; size 4 is one pixel per font
// unit, the scales of the others are in stroked_font.cpp). Characters the font lacks count 0.
int stroked_text_width(const StrokedFont& font, std::string_view text, int size);
// Height in pixels of a line of text at `size`, from the font's top line to its bottom line.
int stroked_text_height(const StrokedFont& font, int size);

// Calls `line(x1, y1, x2, y2)` for every pen stroke of `text` placed with its top-left corner
// at (x, y) in pixels, characters advancing to the right.
void stroke_text(const StrokedFont& font, std::string_view text, int x, int y, int size,
                 const std::function<void(int, int, int, int)>& line);

}  // namespace ega
