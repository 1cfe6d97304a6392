// The menu's writer on the real graphics library: where its glyphs and one-byte characters land
// with the library's own font, that glyphs are transparent, and what it leaves of the text
// style. Positions are the ones the built fonts give, written out, never worked out again here.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "menu/menu.h"
#include "menu/menu_texts.h"
#include "menu/write_styled.h"
#include "platform/graphics/graph.h"
#include "platform/machine/program_display.h"
#include "tests/menu/menu_test_support.h"

using namespace menu;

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
  // "(1).  " in the stroked font at size 1 is 55 pixels wide: the glyphs start at x 265.
  int x = 265;
  for (std::string_view character : {"溶", "解", "过", "程"}) {
    expect_glyph_cell(memory(), 0, character, x, 90, 1, 1, kYellow, kBlack);
    x += 16;
  }
  EXPECT_TRUE(area_is(memory(), 0, x, 0, 639, 349, kBlack));  // nothing after the last glyph
}

// The item's "{y-02}" lifts its one-byte characters by two pixels and leaves its glyphs: the
// picture is the one of the characters written two rows higher without the group, with the
// glyphs where they were.
TEST_F(WriteStyled, OneByteCharactersAreWrittenTwoPixelsAboveTheGlyphLine) {
  SetColor(kYellow);
  write_styled(210, 90, kItem1Text, 1, 1, kYellow);
  const std::string with_group = page();
  EXPECT_FALSE(area_is(memory(), 0, 210, 70, 264, 110, kBlack));  // the characters were drawn

  SetGraphMode(kEgaHigh);
  SetColor(kYellow);
  write_styled(210, 88, ShortText("(1).  "), 1, 1, kYellow);
  write_styled(265, 90, ShortText(kItem1Text.view().substr(12)), 1, 1, kYellow);  // 溶解过程
  EXPECT_TRUE(page() == with_group);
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
