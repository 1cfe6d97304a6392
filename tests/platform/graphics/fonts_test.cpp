// The built-in 8 x 8 and 8 x 14 fonts: code page 437 order and a glyph for every character.
#include "platform/graphics/font_8x8.h"
#include "platform/machine/font_8x14.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>

namespace {

bool blank(std::span<const std::uint8_t> rows) {
  return std::all_of(rows.begin(), rows.end(), [](std::uint8_t row) { return row == 0; });
}

// Checks both fonts with `check(rows, position)`.
template <typename Check>
void for_both_fonts(Check check) {
  for (int position = 0; position < 256; ++position) {
    check(std::span<const std::uint8_t>(ega::kFont8x8[position]), position);
    check(std::span<const std::uint8_t>(ega::kFont8x14[position]), position);
  }
}

TEST(Fonts, OnlyTheBlankCharactersOfCodePage437AreBlank) {
  // 0 and 255 show as blank on the adapter, as does the space.
  for_both_fonts([](std::span<const std::uint8_t> rows, int position) {
    const bool should_be_blank = position == 0x00 || position == 0x20 || position == 0xFF;
    EXPECT_EQ(blank(rows), should_be_blank) << "position " << position << " of " << rows.size();
  });
}

TEST(Fonts, BlockCharactersFillTheirPartOfEveryRow) {
  struct Block {
    int position;
    std::uint8_t row;
  };
  const Block blocks[] = {{0xDB, 0xFF}, {0xDD, 0xF0}, {0xDE, 0x0F}};  // full, left and right half
  for_both_fonts([&blocks](std::span<const std::uint8_t> rows, int position) {
    for (const Block& block : blocks) {
      if (block.position != position) continue;
      for (std::size_t row = 0; row < rows.size(); ++row) {
        EXPECT_EQ(rows[row], block.row) << "position " << position << " row " << row;
      }
    }
  });
}

}  // namespace
