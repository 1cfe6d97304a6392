// The shared glyph table format and its look-ups, on a tiny table of three pictures.
#include <gtest/gtest.h>

#include <array>

#include "glyphs/glyphs.h"

namespace {

constexpr std::array<std::string_view, kGlyphSize> kBar = {
    "................", "..###########...", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "#..............#"};
constexpr std::array<std::string_view, kGlyphSize> kEmpty = {
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................"};

constexpr std::array<GlyphSource, 3> kSources = {{
    {"二", 0xB6FE, kBar},
    {"一", 0xD2BB, kEmpty},
    {"二", 0xB6FE, kBar},
}};
constexpr auto kSet = make_glyph_set(kSources);

TEST(GlyphTable, RowIsALittleEndianWordWithBit15Leftmost) {
  // Pixels 2 to 12 are the word 0x3FF8, stored as the bytes F8 3F.
  EXPECT_EQ(kSet.table[2], 0xF8);
  EXPECT_EQ(kSet.table[3], 0x3F);
  EXPECT_EQ(kSet.table[30], 0x01);  // row 16: the rightmost pixel in the first byte's bit 0
  EXPECT_EQ(kSet.table[31], 0x80);  // and the leftmost in the second byte's bit 7
}

TEST(GlyphTable, CodeListHoldsTheLeadByteFirst) {
  EXPECT_EQ(kSet.codes[2], 0xD2);
  EXPECT_EQ(kSet.codes[3], 0xBB);
}

TEST(GlyphTable, FindGlyphReturnsTheFirstOfEqualEntries) {
  EXPECT_EQ(find_glyph(kSet.codes, 0xB6, 0xFE), 1);
  EXPECT_EQ(find_glyph(kSet.codes, 0xD2, 0xBB), 2);
}

TEST(GlyphTable, FindGlyphGivesZeroForAMissingCode) {
  EXPECT_EQ(find_glyph(kSet.codes, 0xBB, 0xD2), 0);
}

TEST(GlyphTable, LoadGlyphCopiesTheSixteenRowWords) {
  GlyphRows rows{};
  rows.fill(0xFFFF);
  load_glyph(kSet.table, 3, rows);
  EXPECT_EQ(rows[0], 0);
  EXPECT_EQ(rows[1], 0x3FF8);
  EXPECT_EQ(rows[15], 0x8001);
  load_glyph(kSet.table, 2, rows);
  for (std::uint16_t row : rows) EXPECT_EQ(row, 0);
}

TEST(GlyphTable, TextsConvertToGb2312Bytes) {
  constexpr ShortText text = to_gb2312("{y-02}一 二", kSet);
  EXPECT_EQ(text.view(), "{y-02}\xD2\xBB \xB6\xFE");
}

}  // namespace
