// Text of the graphics library: SetTextStyle, OutTextXY, TextWidth and TextHeight. Font 0 is the
// built-in 8 x 8 font (font_8x8.h), size n making each of its pixels n x n; fonts 1 to 9 are
// stroked fonts read from their ".CHR" files in the driver's folder (stroked_font.h), each
// loaded once after InitGraph, and drawn with Line in the current colour and write mode. Text
// is always horizontal and placed by its top-left corner.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/graphics/font_8x8.h"
#include "platform/graphics/graph_state.h"
#include "platform/graphics/stroked_font.h"
#include "platform/runtime/console.h"

namespace ega::graph {
namespace {

inline constexpr int kFontCount = 10;
inline constexpr int kMaxTextSize = 10;
inline constexpr std::size_t kMaxFontFileBytes = 1 << 20;
inline constexpr const char* kFontNames[kFontCount] = {
    "", "TRIP", "LITT", "SANS", "GOTH", "SCRI", "SIMP", "TSCR", "LCOM", "EURO",
};

struct LoadedFont {
  bool tried = false;
  std::int16_t result = grOk;  // of the one attempt to load it
  StrokedFont font;
};

std::array<LoadedFont, kFontCount>& loaded_fonts() {
  static std::array<LoadedFont, kFontCount> fonts;
  return fonts;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads and parses the file of stroked font `number`; a GraphResult code.
std::int16_t read_font(int number, StrokedFont& font) {
  const std::string path = state().folder + kFontNames[number] + ".CHR";
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return errno == ENOENT || errno == ENOTDIR ? grFontNotFound : grIOerror;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return grIOerror;
  const long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return grIOerror;
  if (size == 0 || std::size_t(size) > kMaxFontFileBytes) return grInvalidFont;
  std::byte* block = try_allocate(std::size_t(size));
  if (block == nullptr) return grNoFontMem;
  if (std::fread(block, 1, std::size_t(size), file.get()) != std::size_t(size)) return grIOerror;
  std::string error;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(block),
                                            std::size_t(size));
  return parse_stroked_font(bytes, font, error) ? grOk : grInvalidFont;
}

// The stroked font `number`, loading it at its first use; nullptr with `result` set when it
// cannot be had.
const StrokedFont* stroked_font(int number, std::int16_t& result) {
  LoadedFont& slot = loaded_fonts()[std::size_t(number)];
  if (!slot.tried) {
    slot.tried = true;
    slot.result = read_font(number, slot.font);
  }
  result = slot.result;
  return result == grOk ? &slot.font : nullptr;
}

// Paints the ink of one 8 x 8 character with its top-left corner at screen (x, y), each font
// pixel a size x size block, in the current colour; clipped to `clip`.
void draw_bitmap_character(std::uint8_t* page, unsigned char c, int x, int y, int size,
                           const Rect& clip) {
  const std::uint8_t colour = state().colour;
  for (int row = 0; row < kFont8x8Height; ++row) {
    const std::uint8_t bits = kFont8x8[c][row];
    for (int column = 0; column < 8; ++column) {
      if (((bits >> (7 - column)) & 1) == 0) continue;
      const int left = std::max(x + column * size, clip.left);
      const int right = std::min(x + column * size + size - 1, clip.right);
      const int top = std::max(y + row * size, clip.top);
      const int bottom = std::min(y + row * size + size - 1, clip.bottom);
      for (int py = top; py <= bottom; ++py) {
        for (int px = left; px <= right; ++px) page[py * kScreenWidth + px] = colour;
      }
    }
  }
}

// The stroked font in use, or nullptr while the 8 x 8 font is.
const StrokedFont* current_stroked_font() {
  const LoadedFont& slot = loaded_fonts()[state().font];
  return state().font != kDefaultFont && slot.tried && slot.result == grOk ? &slot.font : nullptr;
}

std::uint16_t clamp_to_u16(long value) {
  return static_cast<std::uint16_t>(std::clamp<long>(value, 0, 0xFFFF));
}

}  // namespace

void forget_fonts() {
  for (LoadedFont& slot : loaded_fonts()) slot = LoadedFont{};
}

}  // namespace ega::graph

using namespace ega::graph;

// Size 0 counts as 1 and sizes above 10 as 10. A font that cannot be loaded (-8 missing,
// -13 invalid, -9 no memory, -14 no such font number) leaves the 8 x 8 font at size 1.
// The direction is recorded, but text is always drawn horizontally.
void SetTextStyle(std::uint16_t font, std::uint16_t direction, std::uint16_t size) {
  GraphState& s = state();
  s.direction = direction;
  const std::uint16_t wanted_size = std::clamp<std::uint16_t>(size, 1, kMaxTextSize);
  std::int16_t result = grOk;
  if (font >= kFontCount) {
    result = grInvalidFontNum;
  } else if (font != kDefaultFont && stroked_font(font, result) == nullptr) {
    s.failed_font_file = std::string(kFontNames[font]) + ".CHR";
  }
  if (result != grOk) {
    s.result = result;
    s.font = kDefaultFont;
    s.text_size = 1;
    return;
  }
  s.font = font;
  s.text_size = wanted_size;
}

// The text with its top-left corner at (x, y) of the viewport, in the current colour.
void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text) {
  require_graphics();
  const GraphState& s = state();
  const Rect clip = clip_rect();
  const int left = s.viewport.left + x;
  const int top = s.viewport.top + y;
  if (const ega::StrokedFont* font = current_stroked_font()) {
    ega::stroke_text(*font, text, left, top, s.text_size,
                     [&clip](int x1, int y1, int x2, int y2) { draw_line(x1, y1, x2, y2, clip); });
  } else {
    std::uint8_t* page = active_page();
    const int advance = 8 * s.text_size;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int cell = left + static_cast<int>(i) * advance;
      if (cell > clip.right) break;
      if (cell + advance <= clip.left) continue;
      draw_bitmap_character(page, static_cast<unsigned char>(text[i]), cell, top, s.text_size,
                            clip);
    }
  }
  finish();
}

// Width in pixels of the text in the current font and size.
std::uint16_t TextWidth(std::string_view text) {
  if (const ega::StrokedFont* font = current_stroked_font()) {
    return clamp_to_u16(ega::stroked_text_width(*font, text, state().text_size));
  }
  return clamp_to_u16(long(text.size()) * 8 * state().text_size);
}

// Height in pixels of a line in the current font and size.
std::uint16_t TextHeight(std::string_view /*text*/) {
  if (const ega::StrokedFont* font = current_stroked_font()) {
    return clamp_to_u16(ega::stroked_text_height(*font, state().text_size));
  }
  return clamp_to_u16(long{ega::kFont8x8Height} * state().text_size);
}
