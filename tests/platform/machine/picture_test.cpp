// Pictures of the display: pages through the palette, the text screen with the 8 x 14 font, the
// 4:3 stretch, and the PNG writer's errors. Runs on display memory of its own, not a file.
#include "platform/posix/png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/font_8x14.h"
#include "tests/support/temp_dir.h"

namespace {

using ega::DisplayMemory;
using ega::Picture;

// Colours as 0xRRGGBB, the form pixel() packs them in. With the palette from new_memory() blue,
// red, yellow and white are what pixel values 1, 4, 14 and 15 show.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000AA;
constexpr std::uint32_t kRed = 0xAA0000;
constexpr std::uint32_t kYellow = 0xFFFF55;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Reads three bytes per pixel, rows one after another without padding: in a picture 640 wide,
// (639, 1) starts at byte (640 + 639) * 3 = 3837. Nothing checks the range, so a test asserts the
// picture's size before it reads far corners.
std::uint32_t pixel(const Picture& picture, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 3;
  return (std::uint32_t{picture.rgb[at]} << 16) | (std::uint32_t{picture.rgb[at + 1]} << 8) |
         picture.rgb[at + 2];
}

// Display memory in its power-on palette, both pages black, text screen of blank cells.
std::unique_ptr<DisplayMemory> new_memory() {
  auto memory = std::make_unique<DisplayMemory>();
  // Entry n holds colour n, so a pixel value shows as the colour of the same number until a test
  // changes an entry.
  for (int i = 0; i < ega::kColourCount; ++i)
    memory->header.palette[i] = static_cast<std::uint8_t>(i);
  return memory;
}

// One byte per pixel, row by row; x, y and page must be in range, since nothing checks them here.
void put(DisplayMemory& memory, int page, int x, int y, std::uint8_t value) {
  memory.pages[page][y * ega::kScreenWidth + x] = value;
}

struct PaletteCase {
  const char* what;
  std::uint8_t pixel_value;
  int palette_entry;  // the entry changed, -1 for none
  // Ignored when palette_entry is -1.
  std::uint8_t entry_value;
  std::uint32_t shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const PaletteCase& c, std::ostream* out) {
  *out << c.what;
}

class PaletteMapping : public testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteMapping, PixelShowsItsPaletteEntry) {
  const PaletteCase& c = GetParam();
  auto memory = new_memory();
  if (c.palette_entry >= 0) memory->header.palette[c.palette_entry] = c.entry_value;
  // x and y differ, so a renderer that swapped them would put the value at (9, 17) and leave this
  // pixel as background.
  put(*memory, 0, 17, 9, c.pixel_value);
  const Picture picture = ega::render_page(*memory, 0);
  EXPECT_EQ(pixel(picture, 17, 9), c.shown) << c.what;
}

// The corrupt values keep their low four bits: 0xFF becomes 15, white, and 0xF4 becomes 4, red.
INSTANTIATE_TEST_SUITE_P(
    Picture, PaletteMapping,
    testing::Values(PaletteCase{"standard_colour_14", 14, -1, 0, kYellow},
                    PaletteCase{"background_entry_set_to_blue", 0, 0, 1, kBlue},
                    PaletteCase{"entry_14_showing_red", 14, 14, 4, kRed},
                    PaletteCase{"corrupt_pixel_value_masked_to_15", 0xFF, -1, 0, kWhite},
                    PaletteCase{"corrupt_palette_entry_masked_to_4", 3, 3, 0xF4, kRed}));

TEST(Picture, PageIsFullScreenAndBackgroundEntryColoursEveryUnpaintedPixel) {
  auto memory = new_memory();
  memory->header.palette[0] = 1;
  // The last pixel of page 1, with page 0 left untouched: a wrong page offset or a picture cut
  // short would lose the white dot.
  put(*memory, 1, ega::kMaxX, ega::kMaxY, 15);
  const Picture picture = ega::render_page(*memory, 1);
  ASSERT_EQ(picture.width, ega::kScreenWidth);
  ASSERT_EQ(picture.height, ega::kScreenHeight);
  ASSERT_EQ(picture.rgb.size(), ega::kPageBytes * 3);
  EXPECT_EQ(pixel(picture, 0, 0), kBlue);
  // The left neighbour is still background, so one byte of the page colours one pixel.
  EXPECT_EQ(pixel(picture, ega::kMaxX - 1, ega::kMaxY), kBlue);
  EXPECT_EQ(pixel(picture, ega::kMaxX, ega::kMaxY), kWhite);
}

TEST(Picture, VisibleInGraphicsModeIsTheVisiblePageAndACorruptNumberIsClamped) {
  auto memory = new_memory();
  memory->header.mode = ega::kModeGraphics;
  put(*memory, 0, 0, 0, 4);
  put(*memory, 1, 0, 0, 14);
  // Page 200 is expected to show page 1, the last one. Wrapping it instead would give 200 % 2 = 0
  // and so page 0's red.
  for (const auto& [visible, shown] : {std::pair{0, kRed}, {1, kYellow}, {200, kYellow}}) {
    memory->header.visible_page = static_cast<std::uint8_t>(visible);
    EXPECT_EQ(pixel(ega::render_visible(*memory), 0, 0), shown) << "visible page " << visible;
  }
}

// Checks one text cell of `picture` against the 8 x 14 glyph of `character`.
void expect_cell(const Picture& picture, int column, int row, std::uint8_t character,
                 std::uint32_t foreground, std::uint32_t background) {
  for (int y = 0; y < ega::kTextCellHeight; ++y) {
    for (int x = 0; x < ega::kTextCellWidth; ++x) {
      // The high bit of a glyph row is its leftmost pixel: x = 0 tests 0x80, x = 7 tests 0x01.
      const bool set = ega::kFont8x14[character][y] & (0x80 >> x);
      // A failed assertion leaves only this helper, at the first wrong pixel; the calling test
      // goes on to its next cell.
      ASSERT_EQ(pixel(picture, column * ega::kTextCellWidth + x, row * ega::kTextCellHeight + y),
                set ? foreground : background)
          << "cell " << column << "," << row << " pixel " << x << "," << y;
    }
  }
}

TEST(Picture, TextModeDrawsEachCellWithItsAttributeColours) {
  auto memory = new_memory();
  memory->header.mode = ega::kModeText;
  // Cell n has its character at byte 2n and its attribute at 2n + 1; the last cell shows that the
  // far corner is reached.
  const int last = ega::kTextCells - 1;
  memory->header.text[0] = 'A';
  // The high four bits are the background and the low four the foreground: 0x4E is 14 on 4.
  memory->header.text[1] = 0x4E;             // yellow on red
  memory->header.text[last * 2] = 0xDB;      // full block
  memory->header.text[last * 2 + 1] = 0x1F;  // white on blue
  memory->header.text[2] = 'g';              // a descender, on row 0 column 1
  memory->header.text[3] = 0x07;
  const Picture picture = ega::render_visible(*memory);
  ASSERT_EQ(picture.width, ega::kScreenWidth);
  ASSERT_EQ(picture.height, ega::kScreenHeight);
  expect_cell(picture, 0, 0, 'A', kYellow, kRed);
  expect_cell(picture, 1, 0, 'g', 0xAAAAAA, kBlack);
  expect_cell(picture, ega::kTextColumns - 1, ega::kTextRows - 1, 0xDB, kWhite, kBlue);
  EXPECT_EQ(pixel(picture, ega::kMaxX, ega::kMaxY), kWhite);  // the block fills its cell
  // Cell 2 was not written, so the glyph beside it must not spill over its right edge.
  EXPECT_EQ(pixel(picture, 2 * ega::kTextCellWidth, 0), kBlack);
}

TEST(Picture, TextColoursGoThroughThePaletteAndACorruptModeShowsText) {
  auto memory = new_memory();
  memory->header.mode = 7;
  memory->header.palette[0] = 1;
  memory->header.text[0] = ' ';
  // Foreground and background are both entry 0, so the glyph does not matter; that entry now holds
  // 1, which makes the pixel blue instead of black.
  memory->header.text[1] = 0x00;
  EXPECT_EQ(pixel(ega::render_visible(*memory), 0, 0), kBlue);
}

// Each row of the test picture carries its row number in its red and green bytes.
Picture numbered_rows(int width, int height) {
  Picture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // One byte would wrap at row 256, so the number takes two: row 349 is stored as 1 and 93.
      picture.rgb[(std::size_t(y) * width + x) * 3] = static_cast<std::uint8_t>(y >> 8);
      picture.rgb[(std::size_t(y) * width + x) * 3 + 1] = static_cast<std::uint8_t>(y);
    }
  }
  return picture;
}

int source_row(const Picture& stretched, int y) {
  // Shifting out the blue byte leaves red and green as the row number: 0x015D00 becomes 0x15D,
  // which is 349.
  return static_cast<int>(pixel(stretched, stretched.width - 1, y) >> 8);
}

TEST(Picture, AspectStretchMakesFourByThreeFromNearestRows) {
  // 640 wide at 4:3 is 640 * 3 / 4 = 480 high.
  const Picture stretched = ega::aspect_corrected(numbered_rows(640, 350));
  ASSERT_EQ(stretched.width, 640);
  ASSERT_EQ(stretched.height, 480);
  ASSERT_EQ(stretched.rgb.size(), 640u * 480 * 3);
  EXPECT_EQ(source_row(stretched, 0), 0);
  EXPECT_EQ(source_row(stretched, 479), 349);
  // 480 rows from 350: every source row shows once or twice, in order, none skipped.
  std::vector<int> shown(350, 0);
  for (int y = 0; y < 480; ++y) {
    const int row = source_row(stretched, y);
    ASSERT_GE(row, y == 0 ? 0 : source_row(stretched, y - 1));
    // A step of at most 1 from the row above means that no source row is skipped; row 0 is
    // compared with 0, having none above it.
    ASSERT_LE(row - (y == 0 ? 0 : source_row(stretched, y - 1)), 1);
    ++shown[row];
  }
  // The counts add up to 480, so 130 rows show twice and the other 220 once.
  for (int row = 0; row < 350; ++row) {
    EXPECT_TRUE(shown[row] == 1 || shown[row] == 2) << "row " << row << " shown " << shown[row];
  }
}

TEST(Picture, AspectStretchOfAMalformedPictureIsEmpty) {
  // Ten bytes where 640 * 350 * 3 = 672000 are needed: the size has to be checked before any row
  // is copied.
  Picture malformed{640, 350, std::vector<std::uint8_t>(10)};
  EXPECT_EQ(ega::aspect_corrected(malformed).rgb.size(), 0u);
}

TEST(Picture, WritePngReplacesTheFileAndLeavesNoTemporary) {
  const std::filesystem::path folder = make_temp_dir("ega-picture");
  const std::filesystem::path out = folder / "page.png";
  // The target exists beforehand, so the write has to replace a file, not just create one.
  write_file(out, "old");
  auto memory = new_memory();
  std::string error;
  ASSERT_TRUE(ega::write_png(out.string(), ega::render_page(*memory, 0), error)) << error;
  const std::string written = read_file(out);
  EXPECT_EQ(written.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // Counts the folder's entries: page.png alone gives 1, and a temporary file left beside it would
  // give 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);
  std::filesystem::remove_all(folder);
}

TEST(Picture, WritePngErrorsNameTheFile) {
  const std::filesystem::path folder = make_temp_dir("ega-picture");
  const std::string missing = (folder / "no-such-folder" / "page.png").string();
  auto memory = new_memory();
  std::string error;
  EXPECT_FALSE(ega::write_png(missing, ega::render_page(*memory, 0), error));
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // message begins with the path.
  EXPECT_EQ(error.rfind(missing + ": ", 0), 0u) << error;
  // Emptied so that the text checked next comes from the second call alone.
  error.clear();
  EXPECT_FALSE(ega::write_png((folder / "empty.png").string(), Picture{}, error));
  EXPECT_NE(error.find("empty.png: "), std::string::npos) << error;
  // Refusing a picture without pixels must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));
  std::filesystem::remove_all(folder);
}

}  // namespace
