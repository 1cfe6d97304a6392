// The menu's writer on the real graphics library: where its glyphs and one-byte characters land
// with the library's own font widths, that glyphs are transparent, and what it leaves of the
// text style.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "menu/menu.h"
#include "menu/menu_texts.h"
#include "menu/write_styled.h"
#include "platform/graph.h"
#include "platform/program_display.h"
#include "tests/menu/menu_test_support.h"

namespace {

class WriteStyled : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::current_path(EGA_DEMO_DIR);  // where the driver and font files are
    open_graphics();
  }

  static const ega::DisplayMemory& memory() { return ega::program_display().memory(); }
  static std::string page() {
    return {reinterpret_cast<const char*>(memory().pages[0]), ega::kPageBytes};
  }
};

TEST_F(WriteStyled, ItemTextGlyphsFollowTheFontWidthsOfItsNumber) {
  SetColor(kYellow);
  write_styled(210, 90, kItem1Text, 1, 1, kYellow);
  SetTextStyle(kTriplexFont, kHorizontalDirection, 1);
  const int left = after_one_byte_characters(210, "(1).  ");
  int x = left;
  for (std::string_view character : {"溶", "解", "过", "程"}) {
    expect_glyph_cell(memory(), 0, character, x, 90, 1, 1, kYellow, kBlack);
    x += 16;
  }
  EXPECT_TRUE(area_is(memory(), 0, x, 0, 639, 349, kBlack));  // nothing after the last glyph
}

TEST_F(WriteStyled, OneByteCharactersAreWrittenTwoPixelsAboveTheGlyphLine) {
  SetColor(kYellow);
  write_styled(210, 90, kItem1Text, 1, 1, kYellow);
  const std::string written = page();

  SetGraphMode(kEgaHigh);
  SetColor(kYellow);
  SetTextStyle(kTriplexFont, kHorizontalDirection, 1);
  int x = 210;
  for (char c : std::string_view("(1).  ")) {
    const std::string_view character(&c, 1);
    OutTextXY(static_cast<std::int16_t>(x), 88, character);
    x += TextWidth(character);
  }
  const std::string expected = page();
  int differing = 0;
  for (int y = 0; y < ega::kScreenHeight; ++y)
    for (int column = 0; column < x; ++column)
      if (written[y * ega::kScreenWidth + column] != expected[y * ega::kScreenWidth + column])
        ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_FALSE(area_is(memory(), 0, 210, 80, x - 1, 110, kBlack));  // something was written
}

TEST_F(WriteStyled, GlyphBackgroundIsTransparent) {
  SetFillStyle(kSolidFill, kBlue);
  Bar(90, 40, 200, 120);
  write_styled(100, 50, ShortText("{hx2hy3}\xD2\xBB"), 1, 1, kYellow);  // 一
  expect_glyph_cell(memory(), 0, "一", 100, 50, 2, 3, kYellow, kBlue);
}

TEST_F(WriteStyled, EmptyTextDrawsNothingAndKeepsTheTextStyle) {
  SetTextStyle(kDefaultFont, kHorizontalDirection, 3);
  const std::string before = page();
  write_styled(100, 50, ShortText(), 1, 1, kYellow);
  EXPECT_EQ(TextWidth("A"), 24);
  EXPECT_TRUE(page() == before);
}

TEST_F(WriteStyled, LastTextStyleStaysInEffectAfterTheCall) {
  write_styled(100, 50, ShortText("{z0a2}"), 1, 1, kYellow);
  EXPECT_EQ(TextWidth("A"), 16);  // the 8 x 8 font at size 2
}

TEST_F(WriteStyled, GlyphPastTheRightEdgeIsClipped) {
  // "一" from x 624 at scale 2 has ink up to column 624 + 2 * 14 + 1 = 653: drawn up to 639.
  write_styled(624, 50, ShortText("{hx2}\xD2\xBB"), 1, 1, kYellow);
  EXPECT_TRUE(area_is(memory(), 0, 628, 57, 639, 57, kYellow));
  EXPECT_TRUE(area_is(memory(), 0, 0, 58, 639, 349, kBlack));
}

}  // namespace
