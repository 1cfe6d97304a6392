// The whole menu screen as `menu` paints it, checked pixel by pixel where its places are fixed
// (the frame, the panels, the strip between the credit panels, the title's glyph cells, the ten
// rows below the viewport) and as a whole against the reference picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "menu/menu.h"
#include "platform/graphics/graph.h"
#include "platform/machine/program_display.h"
#include "tests/menu/menu_test_support.h"

using namespace menu;

namespace {

constexpr std::uint8_t kMark = kMagenta;  // fills the bottom rows before the painting

class MenuScreen : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::current_path(EGA_DEMO_DIR);  // where the driver and font files are
    open_graphics();
    // The ten rows below the painting viewport get a mark that the painting must leave alone.
    SetViewPort(0, 0, 639, 349, true);
    SetFillStyle(kSolidFill, kMark);
    Bar(0, 340, 639, 349);
    paint_menu();
  }

  static const ega::DisplayMemory& memory() { return ega::program_display().memory(); }
  static std::uint8_t at(int x, int y) { return page_pixel(memory(), 0, x, y); }
};

TEST_F(MenuScreen, FrameIsOneWhiteLineAroundThePanel) {
  EXPECT_TRUE(area_is(memory(), 0, 100, 10, 539, 10, kWhite));
  EXPECT_TRUE(area_is(memory(), 0, 100, 339, 539, 339, kWhite));
  EXPECT_TRUE(area_is(memory(), 0, 100, 10, 100, 339, kWhite));
  EXPECT_TRUE(area_is(memory(), 0, 539, 10, 539, 339, kWhite));
  EXPECT_TRUE(area_is(memory(), 0, 0, 0, 639, 9, kBlack));
  EXPECT_TRUE(area_is(memory(), 0, 0, 10, 99, 339, kBlack));
  EXPECT_TRUE(area_is(memory(), 0, 540, 10, 639, 339, kBlack));
  EXPECT_TRUE(area_is(memory(), 0, 101, 11, 538, 19, kBlack));    // inside, above the panel
  EXPECT_TRUE(area_is(memory(), 0, 101, 330, 538, 338, kBlack));  // inside, below the panel
}

TEST_F(MenuScreen, BluePanelLies10PixelsInsideTheFrame) {
  EXPECT_TRUE(area_is(memory(), 0, 110, 20, 529, 39, kBlue));   // above the title
  EXPECT_TRUE(area_is(memory(), 0, 110, 20, 129, 259, kBlue));  // left of every text
  EXPECT_TRUE(area_is(memory(), 0, 101, 20, 109, 329, kBlack));
  EXPECT_TRUE(area_is(memory(), 0, 530, 20, 538, 329, kBlack));
  EXPECT_EQ(at(529, 259), kBlue);
}

TEST_F(MenuScreen, CreditPanelsCoverTheBottomWithABlueStripBetween) {
  EXPECT_TRUE(area_is(memory(), 0, 110, 260, 320, 269, kGreen));  // above their first line
  EXPECT_TRUE(area_is(memory(), 0, 110, 316, 320, 329, kGreen));  // below their last line
  EXPECT_TRUE(area_is(memory(), 0, 110, 260, 129, 329, kGreen));
  EXPECT_TRUE(area_is(memory(), 0, 330, 260, 529, 269, kCyan));
  EXPECT_TRUE(area_is(memory(), 0, 330, 316, 529, 329, kCyan));
  EXPECT_TRUE(area_is(memory(), 0, 330, 260, 381, 329, kCyan));
  EXPECT_TRUE(area_is(memory(), 0, 321, 260, 329, 329, kBlue));
}

TEST_F(MenuScreen, TenRowsBelowTheViewportAreUntouched) {
  EXPECT_TRUE(area_is(memory(), 0, 0, 340, 639, 349, kMark));
}

TEST_F(MenuScreen, TitleGlyphsAre48By32CellsSeparatedByTwoBlanks) {
  SetTextStyle(kTriplexFont, kHorizontalDirection, 1);
  const int gap = 2 * TextWidth(" ");
  int left = 130;
  for (std::string_view character : {"化", "学", "演", "示", "课", "件"}) {
    expect_glyph_cell(memory(), 0, character, left, 40, 3, 2, kWhite, kBlue);
    left += 48;
    if (character != "件") {
      EXPECT_TRUE(area_is(memory(), 0, left, 40, left + gap - 1, 71, kBlue))
          << "after " << character;
      left += gap;
    }
  }
  EXPECT_LE(left, 529);  // the title ends inside the panel
}

TEST_F(MenuScreen, ItemGlyphsStandOnTheirLinesAfterTheNumber) {
  // "(1).  " and "(4).  " in the stroked font at size 1 are 55 pixels wide, from x 210.
  expect_glyph_cell(memory(), 0, "溶", 265, 90, 1, 1, kYellow, kBlue);
  expect_glyph_cell(memory(), 0, "退", 265, 180, 1, 1, kYellow, kBlue);
}

TEST_F(MenuScreen, WholeScreenMatchesTheReferencePicture) {
  // The reference has black bottom rows, as a run of the program leaves them.
  SetFillStyle(kSolidFill, kBlack);
  SetViewPort(0, 0, 639, 349, true);
  Bar(0, 340, 639, 349);
  expect_page_matches_reference(memory(), 0);
}

}  // namespace
