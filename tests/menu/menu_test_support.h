// What the menu's tests against the real graphics library share: direct looks at the pages of a
// display, a glyph's expected cell drawn from its source picture, and the reference picture of
// the whole menu screen (tests/fixtures/menu.png).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_glyphs.h"
#include "platform/graphics/graph.h"
#include "platform/machine/display.h"
#include "platform/posix/png.h"
#include "tests/support/same_picture.h"

inline const std::string kMenuReference = std::string(EGA_FIXTURES) + "/menu.png";

// The colour number of pixel (x, y) of `page` of `memory`.
inline std::uint8_t page_pixel(const ega::DisplayMemory& memory, int page, int x, int y) {
  return memory.pages[page][y * ega::kScreenWidth + x];
}

// True when every pixel of the rectangle (x1, y1)-(x2, y2) of the page has `colour`.
inline bool area_is(const ega::DisplayMemory& memory, int page, int x1, int y1, int x2, int y2,
                    std::uint8_t colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (page_pixel(memory, page, x, y) != colour) return false;
  return true;
}

// The menu table's picture of `character`; fails the test when it has none.
inline const GlyphSource& menu_glyph_source(std::string_view character) {
  for (const GlyphSource& source : kMenuGlyphSources)
    if (source.character == character) return source;
  ADD_FAILURE() << "no glyph for " << character;
  return kMenuGlyphSources[0];
}

// Checks the cell of `character` at (left, top) enlarged by xscale x yscale: every pixel is
// `ink` where the picture has ink and `background` elsewhere.
inline void expect_glyph_cell(const ega::DisplayMemory& memory, int page,
                              std::string_view character, int left, int top, int xscale, int yscale,
                              std::uint8_t ink, std::uint8_t background) {
  const GlyphSource& source = menu_glyph_source(character);
  int wrong = 0;
  for (int y = 0; y < kGlyphSize * yscale; ++y) {
    for (int x = 0; x < kGlyphSize * xscale; ++x) {
      const bool set = source.rows[y / yscale][x / xscale] == kGlyphInk;
      if (page_pixel(memory, page, left + x, top + y) != (set ? ink : background)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << character << " at " << left << "," << top;
}

// Compares the page, as it shows through the palette, with the reference picture.
inline void expect_page_matches_reference(const ega::DisplayMemory& memory, int page) {
  const std::optional<ega::Picture> reference = ega::read_png(kMenuReference);
  ASSERT_TRUE(reference.has_value()) << kMenuReference;
  ASSERT_EQ(reference->width, ega::kScreenWidth);
  ASSERT_EQ(reference->height, ega::kScreenHeight);
  EXPECT_TRUE(same_picture(ega::render_page(memory, page), *reference)) << kMenuReference;
}
