// Text in the library's fonts: the 8 x 8 font's widths and pixels, the stroked fonts read from
// the driver's folder, and the fall-back to the 8 x 8 font when a font file is missing, invalid
// or does not fit the memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/font_8x8.h"
#include "platform/graphics/stroked_font.h"
#include "tests/platform/graphics/graph_testing.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A stroked font of one character, "A": advance 10 units, one stroke along the top line.
std::string one_stroke_font() {
  ega::StrokedFont font;
  font.first_character = 'A';
  font.top = 10;
  font.bottom = 2;
  // Strokes are triples of x, y and pen: move to (0, 10) with the pen up, then draw to (10, 10). y
  // counts up from the baseline, so 10 is the font's top.
  font.glyphs.push_back(ega::StrokedGlyph{10, {0, 10, 0, 10, 10, 1}});
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(ega::encode_stroked_font(font, bytes, error)) << error;
  return {bytes.begin(), bytes.end()};
}

// A folder with the driver and, when given, the bytes of "TRIP.CHR"; InitGraph opens it.
class GraphText : public testing::Test {
 protected:
  // Opens the mode from the test's own folder, so the test decides whether "TRIP.CHR" is there;
  // null leaves it out. A test calls this before other graphics calls, as the fixture has no
  // SetUp.
  void open_with_font(const std::string* trip) {
    fs::copy_file(fs::path(EGA_DEMO_DIR) / "EGAVGA.BGI", folder_ / "EGAVGA.BGI");
    if (trip != nullptr) write_file(folder_ / "TRIP.CHR", *trip);
    std::int16_t driver = kDetect;
    std::int16_t mode = 0;
    InitGraph(driver, mode, folder_.string());
    ASSERT_EQ(GraphResult(), grOk);
  }
  void TearDown() override {
    CloseGraph();
    fs::remove_all(folder_);
  }
  // GoogleTest builds a new fixture object for each test, so this runs before the test body, and
  // TearDown removes the folder again.
  fs::path folder_ = make_temp_dir("graph-text");
};

// Width is characters times 8 times the size, blanks included: "(1).  " has six characters, so 48.
// An empty text still has a height. Size 0 counts as 1 and size 11 as 10.
TEST_F(GraphText, DefaultFontIsEightPixelsACharacterTimesTheSize) {
  open_with_font(nullptr);
  const struct {
    std::uint16_t size;
    const char* text;
    std::uint16_t width;
    std::uint16_t height;
  } cases[] = {{1, "", 0, 8},      {1, "A", 8, 8},   {1, "(1).  ", 48, 8},
               {2, "abc", 48, 16}, {0, "ab", 16, 8}, {11, "a", 80, 80}};
  for (const auto& c : cases) {
    SetTextStyle(kDefaultFont, kHorizontalDirection, c.size);
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(TextWidth(c.text), c.width) << c.size << " " << c.text;
    EXPECT_EQ(TextHeight(c.text), c.height) << c.size;
  }
}

TEST_F(GraphText, DefaultFontDrawsTheBitmapFromTheTopLeft) {
  open_with_font(nullptr);
  SetColor(kYellow);
  SetTextStyle(kDefaultFont, kHorizontalDirection, 2);
  OutTextXY(100, 50, "A");
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 16; ++column) {
      // At size 2 a font pixel covers a 2 x 2 block, and bit 7 is the leftmost. Screen column 5 is
      // font column 2, so it reads bit 5.
      const bool ink = (ega::kFont8x8['A'][row / 2] >> (7 - column / 2)) & 1;
      EXPECT_EQ(pixel(100 + column, 50 + row), ink ? kYellow : 0) << column << "," << row;
    }
  }
  // The two counts agree only if nothing was lit outside the 16 x 16 box.
  EXPECT_EQ(count_lit(0), count_colour(100, 50, 115, 65, kYellow));
}

TEST_F(GraphText, TextIsClippedToTheViewport) {
  open_with_font(nullptr);
  // The viewport is 10 x 4 pixels and the text starts 4 left of it and 4 above, so it is cut at
  // the left, the top and the right.
  SetViewPort(0, 0, 9, 3, true);
  OutTextXY(-4, -4, "MMMMMMMMMMMM");
  // Without this, a text that drew nothing at all would pass the next check.
  EXPECT_GT(count_lit(0), 0);
  EXPECT_EQ(count_lit(0), count_colour(0, 0, 9, 3, kWhite));
}

TEST_F(GraphText, MissingTriplexFallsBackToTheDefaultFont) {
  open_with_font(nullptr);
  SetTextStyle(kTriplexFont, kHorizontalDirection, 4);
  EXPECT_EQ(GraphResult(), grFontNotFound);
  EXPECT_EQ(GraphErrorMsg(grFontNotFound), "Font file not found (TRIP.CHR)");
  // 16 is two characters at size 1: the fall-back drops the size asked for too, as size 4 would
  // give 64.
  EXPECT_EQ(TextWidth("ab"), 16);
  SetTextStyle(3, kHorizontalDirection, 1);
  EXPECT_EQ(GraphResult(), grFontNotFound);
  EXPECT_EQ(GraphErrorMsg(grFontNotFound), "Font file not found (SANS.CHR)");
  // A bad font number changes nothing in the measure: size 2 would have made "ab" 32 wide.
  SetTextStyle(10, kHorizontalDirection, 2);
  EXPECT_EQ(GraphResult(), grInvalidFontNum);
  EXPECT_EQ(TextWidth("ab"), 16);
}

TEST_F(GraphText, CorruptTriplexFallsBackToTheDefaultFont) {
  const std::string corrupt =
      read_file(fs::path(EGA_FIXTURES) / "trip" / "malformed" / "bad-checksum.chr");
  // An empty font file is refused as well, so this makes sure that the damage under test is the
  // checksum.
  ASSERT_FALSE(corrupt.empty());
  open_with_font(&corrupt);
  SetTextStyle(kTriplexFont, kHorizontalDirection, 4);
  EXPECT_EQ(GraphResult(), grInvalidFont);
  EXPECT_EQ(GraphErrorMsg(grInvalidFont), "Invalid font file (TRIP.CHR)");
  EXPECT_EQ(TextWidth("A"), 8);
  SetTextStyle(kTriplexFont, kHorizontalDirection, 4);  // tried once, still refused
  EXPECT_EQ(GraphResult(), grInvalidFont);
}

TEST_F(GraphText, TriplexIsLoadedOnceAndStrokedWithLine) {
  const std::string font = one_stroke_font();
  open_with_font(&font);
  SetTextStyle(kTriplexFont, kHorizontalDirection, 4);  // one pixel a font unit
  EXPECT_EQ(GraphResult(), grOk);
  // With the file gone, the second call can succeed only from the font already in memory.
  fs::remove(folder_ / "TRIP.CHR");
  SetTextStyle(kTriplexFont, kHorizontalDirection, 4);
  EXPECT_EQ(GraphResult(), grOk);
  // Two advances of 10 units make 20, and the top of 10 with the bottom of 2 makes a height of 12.
  EXPECT_EQ(TextWidth("AA"), 20);
  EXPECT_EQ(TextHeight("A"), 12);
  SetColor(kLightRed);
  OutTextXY(100, 50, "A");
  // The stroke runs from x 100 to x 110 with both ends drawn, hence 11 pixels for 10 units.
  EXPECT_EQ(count_colour(100, 50, 110, 50, kLightRed), 11);
  EXPECT_EQ(count_lit(0), 11);
  SetWriteMode(kXorMode);  // strokes follow the write mode
  OutTextXY(100, 50, "A");
  // The same 11 pixels drawn a second time with XOR return to 0.
  EXPECT_EQ(count_lit(0), 0);
}

// The memory size comes from the environment, so the case runs in a child process of its own. The
// DISABLED_ prefix keeps the child's test out of a plain run.
TEST_F(GraphText, TriplexWithoutMemoryFallsBack) {
  EXPECT_TRUE(passes_with_memory("GraphText.DISABLED_TriplexWithoutMemoryInChild", 64));
}

TEST_F(GraphText, DISABLED_TriplexWithoutMemoryInChild) {
  // The 100 added bytes alone exceed the 64 that the parent test sets.
  const std::string font = one_stroke_font() + std::string(100, '\0');  // too big to fit
  open_with_font(&font);
  SetTextStyle(kTriplexFont, kHorizontalDirection, 1);
  EXPECT_EQ(GraphResult(), grNoFontMem);
  EXPECT_EQ(TextWidth("A"), 8);
}

}  // namespace
