// The menu's writer against a recording stand-in of the graphics library: what it writes (each
// one-byte character, where, in which font, direction and size), every pixel of its glyphs, and
// the text style it leaves behind, for the style groups, the number rule, the line wrap and the
// texts cut off by their end. Character widths are the stand-in's: 10 pixels in font 1 and 8 in
// font 0, times the size.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_glyphs.h"
#include "menu/write_styled.h"
#include "tests/menu/fake_graph.h"

using namespace menu;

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
  std::vector<std::string> written;  // each one-byte character written, then the style after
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

// The last entry of every case: the text style in effect after the call, or this when it is the
// one the caller had set (the stand-in's start style).
const std::string kStyleUnchanged = "style unchanged";

const std::vector<WriterCase> kCases = {
    {"EmptyTextDrawsNothingAndLeavesTheTextStyle", 100, 50, bytes(""), 1, 1, {kStyleUnchanged}, {}},
    {"TwoByteCharactersOnlyLeaveTheTextStyle",
     100,
     50,
     to_gb2312("一北", kMenuGlyphs),
     1,
     1,
     {kStyleUnchanged},
     {{"一", 100, 50, 1, 1}, {"北", 116, 50, 1, 1}}},
    {"ItemTextAsTheMenuWritesIt",
     210,
     90,
     to_gb2312("{y-02}(1).  溶解过程", kMenuGlyphs),
     1,
     1,
     {"text 210,88 ( in 1,0,1", "text 220,88 1 in 1,0,1", "text 230,88 ) in 1,0,1",
      "text 240,88 . in 1,0,1", "text 250,88   in 1,0,1", "text 260,88   in 1,0,1",
      "style after 1,0,1"},
     {{"溶", 270, 90, 1, 1}, {"解", 286, 90, 1, 1}, {"过", 302, 90, 1, 1}, {"程", 318, 90, 1, 1}}},
    {"OffsetOfOneDigitReadsTheBraceAndTheNextCharacter",
     100,
     50,
     bytes("{x5}A}B"),
     1,
     1,
     {"text 100,50 B in 1,0,1", "style after 1,0,1"},
     {}},
    {"OffsetOfThreeDigits",
     100,
     50,
     bytes("{x005}A"),
     1,
     1,
     {"text 105,50 A in 1,0,1", "style after 1,0,1"},
     {}},
    {"OffsetWithSignInCapitals",
     100,
     50,
     bytes("{X+05}{Y-12}A"),
     1,
     1,
     {"text 105,38 A in 1,0,1", "style after 1,0,1"},
     {}},
    {"HexadecimalOffset",
     100,
     50,
     bytes("{x$0A}A"),
     1,
     1,
     {"text 110,50 A in 1,0,1", "style after 1,0,1"},
     {}},
    {"OffsetWithLeadingBlank",
     100,
     50,
     bytes("{x 12}A"),
     1,
     1,
     {"text 112,50 A in 1,0,1", "style after 1,0,1"},
     {}},
    {"OffsetWithCharacterLeftOverIsZero",
     100,
     50,
     bytes("{x005}{x1 2}A"),
     1,
     1,
     {"text 100,50 A in 1,0,1", "style after 1,0,1"},
     {}},
    {"BothGlyphScales",
     100,
     50,
     to_gb2312("{hx2hy3}一", kMenuGlyphs),
     1,
     1,
     {"style after 1,0,1"},
     {{"一", 100, 50, 2, 3}}},
    {"YAfterGlyphXScaleStartsAnOffset",
     100,
     50,
     to_gb2312("{hx2y3}A}B一", kMenuGlyphs),
     1,
     1,
     {"text 100,50 B in 1,0,1", "style after 1,0,1"},
     {{"一", 110, 50, 2, 1}}},
    {"FontCodeTakesTheBraceAsItsDigit",
     100,
     50,
     bytes("{z}AB"),
     1,
     1,
     {"text 100,50 A in 0,0,1", "text 108,50 B in 0,0,1", "style after 0,0,1"},
     {}},
    {"SizeCode",
     100,
     50,
     bytes("{a2}AB"),
     1,
     1,
     {"text 100,50 A in 1,0,2", "text 120,50 B in 1,0,2", "style after 1,0,2"},
     {}},
    {"UnknownCodeAndBlankChangeNothing",
     100,
     50,
     bytes("{q}{ }A"),
     1,
     1,
     {"text 100,50 A in 1,0,1", "style after 1,0,1"},
     {}},
    {"GroupMidTextAppliesOnlyAfterIt",
     100,
     50,
     bytes("A{x005}A"),
     1,
     1,
     {"text 100,50 A in 1,0,1", "text 115,50 A in 1,0,1", "style after 1,0,1"},
     {}},
    {"GlyphsIgnoreTheOffsets",
     100,
     50,
     to_gb2312("{x005y-02}一", kMenuGlyphs),
     1,
     1,
     {"style after 1,0,1"},
     {{"一", 100, 50, 1, 1}}},
    {"GlyphScaleZeroPaintsNothingAndDoesNotMove",
     100,
     50,
     to_gb2312("{hx0}一A", kMenuGlyphs),
     1,
     1,
     {"text 100,50 A in 1,0,1", "style after 1,0,1"},
     {}},
    {"GroupCutOffByTheEndEndsTheText",
     100,
     50,
     bytes("A{z2"),
     1,
     1,
     {"text 100,50 A in 1,0,1", "style after 2,0,1"},
     {}},
    {"OffsetCutOffByTheEndEndsTheText", 100, 50, bytes("{x05"), 1, 1, {"style after 1,0,1"}, {}},
    {"LeadByteWithoutItsSecondByteEndsTheText",
     100,
     50,
     bytes("A\xD2"),
     1,
     1,
     {"text 100,50 A in 1,0,1", "style after 1,0,1"},
     {}},
    {"CodeMissingFromTheTableDrawsNothingButTakesItsPlace",
     100,
     50,
     bytes("\xB0\xA1\xD2\xBB"),
     1,
     1,
     {kStyleUnchanged},
     {{"一", 116, 50, 1, 1}}},
    {"CharacterStartingAt624StaysOnItsLineThe625thWraps",
     604,
     50,
     to_gb2312("AA一一", kMenuGlyphs),
     1,
     1,
     {"text 604,50 A in 1,0,1", "text 614,50 A in 1,0,1", "style after 1,0,1"},
     {{"一", 624, 50, 1, 1}, {"一", 48, 70, 1, 1}}},
    {"OneByteCharacterAt625Wraps",
     625,
     50,
     bytes("A"),
     1,
     1,
     {"text 48,70 A in 1,0,1", "style after 1,0,1"},
     {}},
};

// What the stand-in saw written, then the text style left in effect.
std::vector<std::string> written_and_style_after() {
  const FakeGraph& graph = fake_graph();
  std::vector<std::string> seen = graph.written;
  const FakeGraph start;
  if (graph.style() == start.style()) {
    seen.push_back(kStyleUnchanged);
  } else {
    seen.push_back("style after " + graph.style());
  }
  return seen;
}

class WriteStyledCalls : public testing::TestWithParam<WriterCase> {};

TEST_P(WriteStyledCalls, WritesTheseCharactersAndGlyphs) {
  const WriterCase& c = GetParam();
  fake_graph() = FakeGraph{};
  write_styled(static_cast<std::uint16_t>(c.x), static_cast<std::uint16_t>(c.y), c.text,
               static_cast<std::int16_t>(c.xscale), static_cast<std::int16_t>(c.yscale), kInk);
  EXPECT_EQ(written_and_style_after(), c.written);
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
  EXPECT_EQ(written_and_style_after(),
            (std::vector<std::string>{"text 100,50 A in 1,0,1", "style after 1,0,1"}));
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
