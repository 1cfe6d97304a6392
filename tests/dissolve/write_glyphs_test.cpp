// The opaque glyph writer: cell geometry at every scale, opaque painting, the one-column overlap
// of neighbours, clipping by the viewport, and the texts against the glyph table.
#include "lesson/write_glyphs.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "dissolve/dissolve_glyphs.h"
#include "dissolve/texts.h"
#include "tests/dissolve/dissolve_test_support.h"

using namespace dissolve;
using namespace lesson;

namespace {

constexpr std::uint8_t kUntouched = kLightGray;

bool ink(int glyph, int column, int row) {
  return kDissolveGlyphSources[glyph - 1].rows[row][column] == kGlyphInk;
}

// The two bytes of character j of a text.
ShortText character_of(const ShortText& text, int j) {
  ShortText code;
  code.length = 2;
  code.bytes[0] = text[2 * j];
  code.bytes[1] = text[2 * j + 1];
  return code;
}

class WriteGlyphs : public testing::Test {
 protected:
  void SetUp() override {
    start_graphics();
    fill_page(0, kUntouched);
  }
};

struct CellCase {
  const char* name;
  ShortText text;
  std::int16_t x, y, scale;
  std::uint16_t background, foreground;
  int left, top;  // screen pixel of the cell's top-left corner
};

void PrintTo(const CellCase& c, std::ostream* os) {
  *os << c.name;
}

class OneCharacter : public WriteGlyphs, public testing::WithParamInterface<CellCase> {};

TEST_P(OneCharacter, PaintsExactlyItsScaledCellInTwoColours) {
  const CellCase& c = GetParam();
  write_glyphs(c.x, c.y, c.text, c.scale, c.scale, c.background, c.foreground);
  const int glyph = glyph_of(c.text, 0);
  const int size = kGlyphSize * c.scale;
  for (int y = c.top - 1; y <= c.top + size; ++y) {
    for (int x = c.left - 1; x <= c.left + size; ++x) {
      const bool inside = x >= c.left && x < c.left + size && y >= c.top && y < c.top + size;
      const std::uint8_t expected = !inside ? kUntouched
                                    : ink(glyph, (x - c.left) / c.scale, (y - c.top) / c.scale)
                                        ? c.foreground
                                        : c.background;
      ASSERT_EQ(pixel(0, x, y), expected) << "at " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, OneCharacter,
    testing::Values(
        // The title's first character: columns 120 to 183, rows 104 to 167.
        CellCase{"TitleAtScale4", kTitleCharacter1, 30, 25, 4, kBlack, kRed, 120, 104},
        // A caption at (25, 0) with scale 2 begins at column 50, row 2.
        CellCase{"CaptionAtScale2", character_of(kStage1Heading, 0), 25, 0, 2, kBlack, kWhite, 50,
                 2},
        CellCase{"NameAtScale1", character_of(kWaterMolecule, 0), 580, 300, 1, kBlack, kWhite, 580,
                 301}),
    [](const testing::TestParamInfo<CellCase>& param_info) { return param_info.param.name; });

// The conclusion line: 16 characters in the 241 x 16 strip (106, 106)-(346, 121), red with
// white strokes; where two cells share a column, the later character paints it.
TEST_F(WriteGlyphs, ConclusionLineFillsItsStripAndLaterCharactersPaintTheSharedColumn) {
  write_glyphs(106, 105, kConclusionLine, 1, 1, kRed, kWhite);
  ASSERT_EQ(kConclusionLine.length, 32);
  int telling_columns = 0;  // shared columns where the two characters differ somewhere
  for (int x = 105; x <= 347; ++x) {
    for (int y = 105; y <= 122; ++y) {
      if (x < 106 || x > 346 || y < 106 || y > 121) {
        ASSERT_EQ(pixel(0, x, y), kUntouched) << "at " << x << ", " << y;
        continue;
      }
      const int j = std::min((x - 106) / kGlyphStep, 15);
      const int column = x - 106 - kGlyphStep * j;
      const std::uint8_t expected =
          ink(glyph_of(kConclusionLine, j), column, y - 106) ? kWhite : kRed;
      ASSERT_EQ(pixel(0, x, y), expected) << "at " << x << ", " << y;
    }
  }
  for (int j = 1; j < 16; ++j) {
    for (int row = 0; row < kGlyphSize; ++row) {
      if (ink(glyph_of(kConclusionLine, j - 1), 15, row) !=
          ink(glyph_of(kConclusionLine, j), 0, row)) {
        ++telling_columns;
        break;
      }
    }
  }
  EXPECT_GT(telling_columns, 0) << "the line shows no overlap that the test could tell";
}

// Positions are relative to the viewport's corner, and nothing is drawn outside it.
TEST_F(WriteGlyphs, DrawsFromTheViewportCornerAndClipsToIt) {
  SetViewPort(200, 100, 215, 110, true);
  write_glyphs(0, 0, kChlorideIon, 1, 1, kBlack, kWhite);
  SetViewPort(0, 0, ega::kMaxX, ega::kMaxY, true);
  const int first = glyph_of(kChlorideIon, 0);
  const int second = glyph_of(kChlorideIon, 1);
  for (int y = 98; y <= 118; ++y) {
    for (int x = 198; x <= 235; ++x) {
      std::uint8_t expected = kUntouched;
      if (x >= 200 && x <= 215 && y >= 101 && y <= 110) {
        // Column 215 is the second character's first column.
        const bool set = x < 215 ? ink(first, x - 200, y - 101) : ink(second, 0, y - 101);
        expected = set ? kWhite : kBlack;
      }
      ASSERT_EQ(pixel(0, x, y), expected) << "at " << x << ", " << y;
    }
  }
}

TEST_F(WriteGlyphs, EmptyTextDrawsNothing) {
  const std::string before = page_copy(0);
  write_glyphs(10, 10, ShortText{}, 4, 4, kBlack, kWhite);
  EXPECT_EQ(page_copy(0), before);
}

// A code missing from the table takes its place but draws nothing; a final odd byte is ignored.
TEST_F(WriteGlyphs, UnknownCodeKeepsItsPlaceAndOddByteIsIgnored) {
  ShortText text = kTitleCharacter1;
  for (std::uint8_t byte : {std::uint8_t{'A'}, std::uint8_t{'B'}, kTitleCharacter1[0],
                            kTitleCharacter1[1], std::uint8_t{'x'}}) {
    text.bytes[text.length++] = byte;
  }
  write_glyphs(0, 0, text, 1, 1, kBlack, kWhite);
  const int glyph = glyph_of(kTitleCharacter1, 0);
  for (int y = 1; y <= 16; ++y) {
    for (int x = 0; x <= 62; ++x) {
      std::uint8_t expected = kUntouched;
      if (x <= 15) expected = ink(glyph, x, y - 1) ? kWhite : kBlack;
      if (x >= 30 && x <= 45) expected = ink(glyph, x - 30, y - 1) ? kWhite : kBlack;
      ASSERT_EQ(pixel(0, x, y), expected) << "at " << x << ", " << y;
    }
  }
}

struct TextCase {
  const char* name;
  ShortText text;
  std::vector<int> glyphs;
};

const std::vector<TextCase>& program_texts() {
  static const std::vector<TextCase> texts = {
      {"溶", kTitleCharacter1, {9}},
      {"解", kTitleCharacter2, {10}},
      {"过", kTitleCharacter3, {11}},
      {"程", kTitleCharacter4, {12}},
      {"一．请看氯化钠的溶解过程", kStage1Heading, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"氯离子", kChlorideIon, {5, 13, 14}},
      {"钠离子", kSodiumIon, {7, 13, 14}},
      {"水分子", kWaterMolecule, {15, 16, 14}},
      {"二．氯化钠溶解的分过程", kStage2Heading, {18, 2, 5, 6, 7, 9, 10, 8, 16, 11, 12}},
      {"１）水分子作无规则运动", kStage2Motion, {19, 20, 15, 16, 14, 21, 22, 23, 24, 25, 26}},
      {"２）加入氯化钠固体溶质", kStage3Solid, {27, 20, 28, 29, 5, 6, 7, 30, 31, 9, 32}},
      {"３）水分子包围固体溶质并在固体表面上下",
       kStage4Surround,
       {33, 20, 15, 16, 14, 34, 35, 30, 31, 9, 32, 37, 38, 30, 31, 39, 40, 41, 42}},
      {"４）溶解", kStage5Heading, {43, 20, 9, 10}},
      {"微粒在水分子作用下扩散，",
       kStage5Diffusion,
       {44, 45, 38, 15, 16, 14, 21, 47, 42, 49, 50, 36}},
      {"吸收能量", kStage5Absorbed, {51, 52, 53, 54}},
      {"微粒与水分子发生水合，", kStage6Hydration, {44, 45, 55, 15, 16, 14, 56, 57, 15, 58, 36}},
      {"释放能量", kStage6Released, {59, 60, 53, 54}},
      {"结论：", kStage7Heading, {66, 67, 68}},
      {"溶解过程中表现出来的放热还是吸热，",
       kStage7Line1,
       {9, 10, 11, 12, 75, 39, 70, 71, 72, 8, 60, 73, 74, 61, 51, 73, 36}},
      {"是溶质微粒在扩散过程中和水合过程",
       kStage7Line2,
       {61, 9, 32, 44, 45, 38, 49, 50, 11, 12, 75, 76, 15, 58, 11, 12}},
      {"中能量变化的总的效应。", kStage7Line3, {75, 53, 54, 77, 6, 8, 78, 8, 79, 80, 81}},
      {"扩散过程和水合过程是同时进行的。",
       kConclusionLine,
       {49, 50, 11, 12, 76, 15, 58, 11, 12, 61, 62, 63, 64, 65, 8, 81}},
  };
  return texts;
}

TEST(ProgramTexts, EveryCharacterYieldsItsGlyphNumber) {
  for (const TextCase& t : program_texts()) {
    ASSERT_EQ(t.text.length, 2 * t.glyphs.size()) << t.name;
    for (std::size_t j = 0; j < t.glyphs.size(); ++j) {
      EXPECT_EQ(glyph_of(t.text, static_cast<int>(j)), t.glyphs[j]) << t.name << " character " << j;
    }
  }
}

// Every entry of the table is drawn by some text, except the four second copies of a character,
// which the look-up never reaches.
TEST(ProgramTexts, UseEveryEntryButTheFourDuplicates) {
  std::set<int> used;
  for (const TextCase& t : program_texts()) used.insert(t.glyphs.begin(), t.glyphs.end());
  const std::set<int> duplicates = {17, 46, 48, 69};
  for (int n = 1; n <= 81; ++n) {
    EXPECT_NE(used.count(n), duplicates.count(n)) << "entry " << n;
  }
  // The duplicates repeat entries 14, 21, 42 and 39, code and picture alike.
  const std::pair<int, int> copies[] = {{17, 14}, {46, 21}, {48, 42}, {69, 39}};
  for (auto [copy, original] : copies) {
    EXPECT_EQ(kDissolveGlyphSources[copy - 1].code, kDissolveGlyphSources[original - 1].code);
    EXPECT_EQ(kDissolveGlyphSources[copy - 1].rows, kDissolveGlyphSources[original - 1].rows);
  }
}

}  // namespace
