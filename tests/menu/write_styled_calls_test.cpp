// The menu's writer against a recording stand-in of the graphics library: every SetTextStyle and
// OutTextXY call with its arguments, and every pixel, for the style groups, the number rule, the
// line wrap and the texts cut off by their end. Character widths are the stand-in's: 10 pixels
// in font 1 and 8 in font 0, times the size.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_glyphs.h"
#include "menu/write_styled.h"
#include "tests/menu/fake_graph.h"

namespace {

constexpr std::uint16_t kInk = 14;

struct PlacedGlyph {
  std::string_view character;
  int x, y, xscale, yscale;
};

struct WriterCase {
  const char* name;
  int x, y;
  ShortText text;
  int xscale, yscale;
  std::vector<std::string> calls;
  std::vector<PlacedGlyph> glyphs;
};

// Test names print the case's name instead of its bytes.
void PrintTo(const WriterCase& c, std::ostream* out) {
  *out << c.name;
}

ShortText bytes(std::string_view raw) {
  return ShortText(raw);
}

// The pixels the glyphs give, painted from their source pictures.
std::map<std::pair<int, int>, int> expected_pixels(const std::vector<PlacedGlyph>& glyphs) {
  std::map<std::pair<int, int>, int> pixels;
  for (const PlacedGlyph& glyph : glyphs) {
    const GlyphSource* source = nullptr;
    for (const GlyphSource& entry : kMenuGlyphSources) {
      if (entry.character == glyph.character) source = &entry;
    }
    EXPECT_NE(source, nullptr) << glyph.character;
    if (source == nullptr) continue;
    for (int r = 0; r < kGlyphSize; ++r)
      for (int c = 0; c < kGlyphSize; ++c)
        if (source->rows[r][c] == kGlyphInk)
          for (int i = 0; i < glyph.xscale; ++i)
            for (int j = 0; j < glyph.yscale; ++j)
              pixels[{glyph.x + c * glyph.xscale + i, glyph.y + r * glyph.yscale + j}] = kInk;
  }
  return pixels;
}

const std::string kStyle = "style 1,0,1";  // the start style, set before every ASCII character

const std::vector<WriterCase> kCases = {
    {"EmptyTextMakesNoCall", 100, 50, bytes(""), 1, 1, {}, {}},
    {"TwoByteCharactersOnlyMakeNoTextStyleCall",
     100,
     50,
     to_gb2312("一北", kMenuGlyphs),
     1,
     1,
     {},
     {{"一", 100, 50, 1, 1}, {"北", 116, 50, 1, 1}}},
    {"ItemTextAsTheMenuWritesIt",
     210,
     90,
     to_gb2312("{y-02}(1).  溶解过程", kMenuGlyphs),
     1,
     1,
     {kStyle, kStyle, kStyle, "text 210,88 (", kStyle, "text 220,88 1", kStyle, "text 230,88 )",
      kStyle, "text 240,88 .", kStyle, "text 250,88  ", kStyle, "text 260,88  "},
     {{"溶", 270, 90, 1, 1}, {"解", 286, 90, 1, 1}, {"过", 302, 90, 1, 1}, {"程", 318, 90, 1, 1}}},
    {"OffsetOfOneDigitReadsTheBraceAndTheNextCharacter",
     100,
     50,
     bytes("{x5}A}B"),
     1,
     1,
     {kStyle, kStyle, kStyle, "text 100,50 B"},
     {}},
    {"OffsetOfThreeDigits",
     100,
     50,
     bytes("{x005}A"),
     1,
     1,
     {kStyle, kStyle, kStyle, "text 105,50 A"},
     {}},
    {"OffsetWithSignInCapitals",
     100,
     50,
     bytes("{X+05}{Y-12}A"),
     1,
     1,
     {kStyle, kStyle, kStyle, kStyle, kStyle, "text 105,38 A"},
     {}},
    {"HexadecimalOffset",
     100,
     50,
     bytes("{x$0A}A"),
     1,
     1,
     {kStyle, kStyle, kStyle, "text 110,50 A"},
     {}},
    {"OffsetWithLeadingBlank",
     100,
     50,
     bytes("{x 12}A"),
     1,
     1,
     {kStyle, kStyle, kStyle, "text 112,50 A"},
     {}},
    {"OffsetWithCharacterLeftOverIsZero",
     100,
     50,
     bytes("{x005}{x1 2}A"),
     1,
     1,
     {kStyle, kStyle, kStyle, kStyle, kStyle, "text 100,50 A"},
     {}},
    {"BothGlyphScales",
     100,
     50,
     to_gb2312("{hx2hy3}一", kMenuGlyphs),
     1,
     1,
     {kStyle, kStyle},
     {{"一", 100, 50, 2, 3}}},
    {"YAfterGlyphXScaleStartsAnOffset",
     100,
     50,
     to_gb2312("{hx2y3}A}B一", kMenuGlyphs),
     1,
     1,
     {kStyle, kStyle, kStyle, "text 100,50 B"},
     {{"一", 110, 50, 2, 1}}},
    {"FontCodeTakesTheBraceAsItsDigit",
     100,
     50,
     bytes("{z}AB"),
     1,
     1,
     {kStyle, "style 0,0,1", "style 0,0,1", "text 100,50 A", "style 0,0,1", "text 108,50 B"},
     {}},
    {"SizeCode",
     100,
     50,
     bytes("{a2}AB"),
     1,
     1,
     {kStyle, "style 1,0,2", "style 1,0,2", "text 100,50 A", "style 1,0,2", "text 120,50 B"},
     {}},
    {"UnknownCodeAndBlankChangeNothing",
     100,
     50,
     bytes("{q}{ }A"),
     1,
     1,
     {kStyle, kStyle, kStyle, kStyle, kStyle, "text 100,50 A"},
     {}},
    {"GroupMidTextAppliesOnlyAfterIt",
     100,
     50,
     bytes("A{x005}A"),
     1,
     1,
     {kStyle, "text 100,50 A", kStyle, kStyle, kStyle, "text 115,50 A"},
     {}},
    {"GlyphsIgnoreTheOffsets",
     100,
     50,
     to_gb2312("{x005y-02}一", kMenuGlyphs),
     1,
     1,
     {kStyle, kStyle},
     {{"一", 100, 50, 1, 1}}},
    {"GlyphScaleZeroPaintsNothingAndDoesNotMove",
     100,
     50,
     to_gb2312("{hx0}一A", kMenuGlyphs),
     1,
     1,
     {kStyle, kStyle, kStyle, "text 100,50 A"},
     {}},
    {"GroupCutOffByTheEndEndsTheText",
     100,
     50,
     bytes("A{z2"),
     1,
     1,
     {kStyle, "text 100,50 A", kStyle, "style 2,0,1"},
     {}},
    {"OffsetCutOffByTheEndEndsTheText", 100, 50, bytes("{x05"), 1, 1, {kStyle, kStyle}, {}},
    {"LeadByteWithoutItsSecondByteEndsTheText",
     100,
     50,
     bytes("A\xD2"),
     1,
     1,
     {kStyle, "text 100,50 A"},
     {}},
    {"CodeMissingFromTheTableDrawsNothingButTakesItsPlace",
     100,
     50,
     bytes("\xB0\xA1\xD2\xBB"),
     1,
     1,
     {},
     {{"一", 116, 50, 1, 1}}},
    {"CharacterStartingAt624StaysOnItsLineThe625thWraps",
     604,
     50,
     to_gb2312("AA一一", kMenuGlyphs),
     1,
     1,
     {kStyle, "text 604,50 A", kStyle, "text 614,50 A"},
     {{"一", 624, 50, 1, 1}, {"一", 48, 70, 1, 1}}},
    {"OneByteCharacterAt625Wraps", 625, 50, bytes("A"), 1, 1, {kStyle, "text 48,70 A"}, {}},
};

class WriteStyledCalls : public testing::TestWithParam<WriterCase> {};

TEST_P(WriteStyledCalls, MakesExactlyTheseCalls) {
  const WriterCase& c = GetParam();
  fake_graph() = FakeGraph{};
  write_styled(static_cast<std::uint16_t>(c.x), static_cast<std::uint16_t>(c.y), c.text,
               static_cast<std::int16_t>(c.xscale), static_cast<std::int16_t>(c.yscale), kInk);
  EXPECT_EQ(fake_graph().calls, c.calls);
  EXPECT_EQ(fake_graph().pixels, expected_pixels(c.glyphs));
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteStyledCalls, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WriterCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(WriteStyledCalls, StyleDoesNotCarryOverToTheNextCall) {
  fake_graph() = FakeGraph{};
  write_styled(100, 50, ShortText("{x005y007z0a3hx2hy2}"), 1, 1, kInk);
  fake_graph() = FakeGraph{};
  write_styled(100, 50, to_gb2312("A一", kMenuGlyphs), 3, 1, kInk);
  EXPECT_EQ(fake_graph().calls, (std::vector<std::string>{kStyle, "text 100,50 A"}));
  EXPECT_EQ(fake_graph().pixels, expected_pixels({{"一", 110, 50, 3, 1}}));
}

TEST(WriteStyledCalls, GlyphBlocksArePaintedColumnByColumnTopToBottom) {
  // The first ink of "一" is row 6, column 13; the next row 7, column 2. At scale 2 x 2 at the
  // origin these are the blocks at columns 26..27, rows 12..13 and columns 4..5, rows 14..15.
  fake_graph() = FakeGraph{};
  write_styled(0, 0, to_gb2312("一", kMenuGlyphs), 2, 2, kInk);
  const std::vector<std::pair<int, int>> first(fake_graph().pixel_order.begin(),
                                               fake_graph().pixel_order.begin() + 8);
  EXPECT_EQ(first,
            (std::vector<std::pair<int, int>>{
                {26, 12}, {26, 13}, {27, 12}, {27, 13}, {4, 14}, {4, 15}, {5, 14}, {5, 15}}));
}

}  // namespace
