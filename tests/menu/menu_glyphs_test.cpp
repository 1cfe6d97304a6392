// The menu's glyph table against its ten texts: exactly the 37 two-byte characters the texts
// use, by descending code, then the lowest once more; and the look-ups over it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "menu/menu_glyphs.h"
#include "menu/menu_texts.h"
#include "menu/write_styled.h"

using namespace menu;

namespace {

// Entries count from 1, as the results of find_glyph do, where 0 means not found. Each takes two
// bytes, high byte first: entry 9 is codes[16] and codes[17].
int code_of_entry(int n) {
  return kMenuGlyphs.codes[(n - 1) * 2] << 8 | kMenuGlyphs.codes[(n - 1) * 2 + 1];
}

// Gathers the two-byte codes of all the texts; the set drops repeats and keeps them ascending.
std::set<int> codes_of_texts() {
  std::set<int> codes;
  for (const ShortText* text : kMenuTexts) {
    for (int i = 0; i < text->length; ++i) {
      // Bytes up to 0x80 stand alone, such as those of the style groups, and need no glyph.
      if ((*text)[i] <= 0x80) continue;
      EXPECT_LT(i + 1, text->length);
      codes.insert((*text)[i] << 8 | (*text)[i + 1]);
      // Steps over the second byte, which is above 0x80 as well in GB2312 and would otherwise be
      // taken for the start of another character.
      ++i;
    }
  }
  return codes;
}

TEST(MenuGlyphs, TextsUseExactly37DistinctCharacters) {
  EXPECT_EQ(codes_of_texts().size(), 37u);
}

TEST(MenuGlyphs, TableHoldsTheTextsCharactersDescendingThenTheLowestAgain) {
  ASSERT_EQ(kMenuGlyphs.size(), 38u);
  const std::set<int> used = codes_of_texts();
  // Walking the set backwards gives the descending order that the table must have.
  const std::vector<int> descending(used.rbegin(), used.rend());
  std::vector<int> table;
  for (int n = 1; n <= 37; ++n) table.push_back(code_of_entry(n));
  EXPECT_EQ(table, descending);
  EXPECT_EQ(code_of_entry(38), code_of_entry(37));
  EXPECT_EQ(code_of_entry(37), descending.back());
}

TEST(MenuGlyphs, DuplicateHasTheSameBitmapAndIsNeverFound) {
  for (int r = 0; r < kGlyphSize; ++r) {
    EXPECT_EQ(kMenuGlyphSources[37].rows[r], kMenuGlyphSources[36].rows[r]) << "row " << r;
  }
  const int lowest = code_of_entry(38);
  // Entries 37 and 38 share this code, so a result of 37 shows that the first match wins.
  EXPECT_EQ(find_glyph(static_cast<std::uint8_t>(lowest >> 8), lowest & 0xFF), 37);
}

TEST(MenuGlyphs, EveryCodeOfTheTableFindsItsOwnEntryFirst) {
  for (int n = 1; n <= 37; ++n) {
    const int code = code_of_entry(n);
    EXPECT_EQ(find_glyph(static_cast<std::uint8_t>(code >> 8), code & 0xFF), n);
  }
  EXPECT_EQ(find_glyph(0xB0, 0xA1), 0);  // "啊" is not in the table
}

TEST(MenuGlyphs, EveryTextStartsWithTheLiftGroup) {
  for (const ShortText* text : kMenuTexts) EXPECT_EQ(text->view().substr(0, 6), "{y-02}");
}

TEST(MenuGlyphs, ItemTextIsStoredAsGb2312Bytes) {
  EXPECT_EQ(kItem1Text.view(), "{y-02}(1).  \xC8\xDC\xBD\xE2\xB9\xFD\xB3\xCC");  // 溶解过程
}

TEST(MenuGlyphs, LoadGlyphCopiesTheRowsOfThePicture) {
  // Entry 9 is "一": row 7 (from 0) is ink from column 2 to 14.
  ASSERT_EQ(kMenuGlyphSources[8].character, "一");
  EXPECT_EQ(glyph_row_word(kMenuGlyphSources[8].rows[7]), 0x3FFE);
  // The table keeps each row's low byte first, so 0x3FFE is stored as 0xFE, 0x3F. Column 0 is the
  // highest bit, which puts columns 2 to 14 in bits 13 to 1.
  EXPECT_EQ(kMenuGlyphs.table[8 * kGlyphBytes + 2 * 7], 0xFE);
  EXPECT_EQ(kMenuGlyphs.table[8 * kGlyphBytes + 2 * 7 + 1], 0x3F);
}

}  // namespace
