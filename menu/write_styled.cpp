// The menu's styled text writer and its glyph drawing (see write_styled.h). It calls only
// SetTextStyle, OutTextXY, TextWidth and PutPixel of the graphics library.
#include "menu/write_styled.h"

#include <string_view>

#include "glyphs/glyphs.h"
#include "menu/menu_glyphs.h"
#include "platform/graphics/graph.h"

namespace menu {

namespace {

// The glyph being drawn: load_glyph fills it, draw_glyph reads it.
GlyphRows glyph_rows{};

constexpr std::uint16_t kStartFont = kTriplexFont;
constexpr std::uint16_t kStartSize = 1;
constexpr std::uint8_t kLastOneByteCharacter = 0x80;

// The style of one write_styled call.
struct Style {
  std::int16_t dx = 0;
  std::int16_t dy = 0;
  std::int16_t font = kStartFont;
  std::int16_t size = kStartSize;
  std::int16_t glyph_xscale = 1;
  std::int16_t glyph_yscale = 1;
};

bool is_letter(std::string_view c, char lower) {
  return c.size() == 1 && (c[0] == lower || c[0] == lower - 'a' + 'A');
}

int digit_value(char c, bool hexadecimal) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hexadecimal) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of the characters read for a style code: leading blanks, an optional sign, then
// decimal digits or "$" and hexadecimal digits reaching to the last character; else 0.
std::int16_t style_value(std::string_view characters) {
  std::size_t i = 0;
  while (i < characters.size() && characters[i] == ' ') ++i;
  bool negative = false;
  if (i < characters.size() && (characters[i] == '+' || characters[i] == '-')) {
    negative = characters[i] == '-';
    ++i;
  }
  const bool hexadecimal = i < characters.size() && characters[i] == '$';
  if (hexadecimal) ++i;
  if (i == characters.size()) return 0;  // no digit at all
  int value = 0;
  for (; i < characters.size(); ++i) {
    const int digit = digit_value(characters[i], hexadecimal);
    if (digit < 0) return 0;
    value = value * (hexadecimal ? 16 : 10) + digit;
  }
  return static_cast<std::int16_t>(negative ? -value : value);
}

// A reader over the writer's copy of the text; it never looks past the last byte.
struct TextCursor {
  const ShortText& text;
  int p = 0;

  bool at_end() const { return p >= text.length; }
  // The n characters starting at p + offset, or an empty view when the text ends before them.
  std::string_view characters(int offset, int n) const {
    if (p + offset + n > text.length) return {};
    return text.view().substr(static_cast<std::size_t>(p + offset), static_cast<std::size_t>(n));
  }
};

// Makes the n characters from p + offset current: false when the text ends before them.
bool next_characters(TextCursor& cursor, std::string_view& c, int offset, int n) {
  c = cursor.characters(offset, n);
  return !c.empty();
}

// Steps to the next character and makes it current: false when the text ends there.
bool step(TextCursor& cursor, std::string_view& c) {
  ++cursor.p;
  return next_characters(cursor, c, 0, 1);
}

// A code with a one-character value: the character after the code's letter becomes current and
// is read into `value`. False when the text ends first.
bool read_one(TextCursor& cursor, std::string_view& c, std::int16_t& value) {
  if (!step(cursor, c)) return false;
  value = style_value(c);
  return true;
}

// An offset: the three characters after the code's letter become current and are read into
// `value`; the cursor ends on the last of them. False when the text ends first.
bool read_offset(TextCursor& cursor, std::string_view& c, std::int16_t& value) {
  if (!next_characters(cursor, c, 1, 3)) return false;
  value = style_value(c);
  cursor.p += 3;
  return true;
}

// Reads the style group whose "{" is at the cursor into `style`. Returns true with the cursor on
// the closing "}", false when the text ends first (the group and the text end there). The tests
// of a pass run in order, each on what the test before it left current: one character, or the
// three characters of an offset, which match no later test and do not close the group.
bool read_style_group(TextCursor& cursor, Style& style) {
  std::string_view c;
  do {
    if (!step(cursor, c)) return false;
    if (is_letter(c, 'x') && !read_offset(cursor, c, style.dx)) return false;
    if (is_letter(c, 'y') && !read_offset(cursor, c, style.dy)) return false;
    if (is_letter(c, 'z') && !read_one(cursor, c, style.font)) return false;
    if (is_letter(c, 'a') && !read_one(cursor, c, style.size)) return false;
    if (is_letter(c, 'h')) {
      if (!step(cursor, c)) return false;
      if (is_letter(c, 'x') && !read_one(cursor, c, style.glyph_xscale)) return false;
      if (is_letter(c, 'y') && !read_one(cursor, c, style.glyph_yscale)) return false;
    }
  } while (c != "}");
  return true;
}

void set_text_style(const Style& style) {
  SetTextStyle(static_cast<std::uint16_t>(style.font), kHorizontalDirection,
               static_cast<std::uint16_t>(style.size));
}

}  // namespace

int find_glyph(std::uint8_t lead, std::uint8_t trail) {
  return ::find_glyph(kMenuGlyphs.codes, lead, trail);
}

void load_glyph(int n) {
  ::load_glyph(kMenuGlyphs.table, n, glyph_rows);
}

void draw_glyph(std::uint16_t left, std::uint16_t top, std::int16_t xscale, std::int16_t yscale,
                std::uint16_t colour) {
  for (int r = 0; r < kGlyphSize; ++r) {
    const int block_top = top + r * yscale;
    for (int k = kGlyphSize - 1; k >= 0; --k) {
      if ((glyph_rows[r] >> k & 1) == 0) continue;
      const int block_left = left + (kGlyphSize - 1 - k) * xscale;
      for (int column = block_left; column < block_left + xscale; ++column) {
        for (int row = block_top; row < block_top + yscale; ++row) {
          // Coordinates wrap as the old 16-bit arithmetic did; PutPixel clips what is off screen.
          PutPixel(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), colour);
        }
      }
    }
  }
}

void write_styled(std::uint16_t x, std::uint16_t y, ShortText text, std::int16_t xscale,
                  std::int16_t yscale, std::uint16_t colour) {
  Style style;
  style.glyph_xscale = xscale;
  style.glyph_yscale = yscale;
  TextCursor cursor{text};
  for (; !cursor.at_end(); ++cursor.p) {
    if (x > kWrapAfterX) {
      y = static_cast<std::uint16_t>(y + kWrapLineStep);
      x = kWrapToX;
    }
    const std::uint8_t byte = text[cursor.p];
    if (byte <= kLastOneByteCharacter) {
      set_text_style(style);
      if (byte == '{') {
        const bool closed = read_style_group(cursor, style);
        set_text_style(style);
        if (!closed) return;
      } else {
        const std::string_view character = cursor.characters(0, 1);
        OutTextXY(static_cast<std::int16_t>(x + style.dx), static_cast<std::int16_t>(y + style.dy),
                  character);
        x = static_cast<std::uint16_t>(x + TextWidth(character));
      }
    } else {
      if (cursor.p + 1 >= text.length) return;  // a lead byte without its second byte
      const std::uint8_t trail = text[cursor.p + 1];
      ++cursor.p;
      const int n = find_glyph(byte, trail);
      if (n != 0) {
        load_glyph(n);
        draw_glyph(x, y, style.glyph_xscale, style.glyph_yscale, colour);
      }
      x = static_cast<std::uint16_t>(x + kGlyphSize * style.glyph_xscale);
    }
  }
}

}  // namespace menu
