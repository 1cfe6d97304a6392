// Image blocks: their sizes, capture and drawing with each operation, and the screen-edge
// rules: images follow the viewport's corner but only the screen clips them.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/graphics/graph_testing.h"

namespace {

// Moves blocks of pixels between screen and memory and checks both the bytes and the picture. grab
// sizes a buffer with ImageSize and has GetImage fill it; PutImage then combines the block with
// the screen by the chosen operation. small_image supplies a known 3 x 2 block and leaves a black
// screen, so later counts of lit pixels see only what PutImage drew. Coordinates are relative to
// the viewport's corner throughout.
class GraphImages : public GraphicsTest {
 protected:
  // Captures the rectangle into a block of exactly ImageSize bytes.
  static std::vector<std::uint8_t> grab(int x1, int y1, int x2, int y2) {
    // ImageSize returns 0 when the size does not fit 16 bits, so the rectangle must stay below
    // that limit or the buffer has no room for the image.
    std::vector<std::uint8_t> block(ImageSize(x1, y1, x2, y2));
    GetImage(x1, y1, x2, y2, block.data());
    return block;
  }

  // A 3 x 2 image of colours 1 2 3 / 4 5 6 at the screen's corner.
  static std::vector<std::uint8_t> small_image() {
    // Colours run row by row: i = 4 goes to x = 1, y = 1 with colour 5.
    for (int i = 0; i < 6; ++i) PutPixel(i % 3, i / 3, std::uint16_t(i + 1));
    auto block = grab(0, 0, 2, 1);
    // Clears only the current viewport, so small_image must run before a test narrows it.
    ClearViewPort();
    return block;
  }
};

TEST_F(GraphImages, ImageSizeIsTheHeaderAndTwoPixelsAByte) {
  // A row is rounded up to whole bytes: one pixel takes one byte after the 4-byte header, and the
  // three pixels below take two.
  EXPECT_EQ(ImageSize(0, 0, 0, 0), 5);
  EXPECT_EQ(ImageSize(5, 5, 5, 5), 5);
  EXPECT_EQ(ImageSize(0, 0, 2, 1), 4 + 2 * 2);
  EXPECT_EQ(ImageSize(0, 0, 255, 255), 4 + 256 * 128);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(ImageSize(0, 0, 639, 349), 0);  // 112004 bytes do not fit 16 bits
  EXPECT_EQ(GraphResult(), grError);
}

TEST_F(GraphImages, GetImageWritesTheDocumentedLayout) {
  const auto block = small_image();
  // The header holds width - 1 and height - 1 as 16-bit values, low byte first. The left pixel of
  // a pair is in the high half of its byte, and an odd row ends with a zero half: 1 2 3 becomes
  // 0x12 0x30.
  EXPECT_EQ(block, (std::vector<std::uint8_t>{2, 0, 1, 0, 0x12, 0x30, 0x45, 0x60}));
}

TEST_F(GraphImages, CopyPutsTheImageBackAtAnotherPlace) {
  const auto block = small_image();
  PutImage(100, 200, block.data(), kCopyPut);
  EXPECT_EQ(picture(99, 199, 103, 202), (std::vector<std::string>{
                                            ".....",
                                            ".123.",
                                            ".456.",
                                            ".....",
                                        }));
}

TEST_F(GraphImages, XorTwiceRestoresThePicture) {
  SetFillStyle(9, kLightGreen);
  Bar(0, 0, 300, 300);
  const auto before = picture(0, 0, 300, 300);
  const auto block = grab(10, 10, 49, 49);
  PutImage(37, 61, block.data(), kXorPut);
  // Without this check a PutImage that did nothing would pass the comparison after the second
  // call.
  EXPECT_NE(picture(0, 0, 300, 300), before);
  PutImage(37, 61, block.data(), kXorPut);
  EXPECT_EQ(picture(0, 0, 300, 300), before);
  PutImage(10, 10, block.data(), kXorPut);  // over itself: black
  EXPECT_EQ(count_colour(10, 10, 49, 49, 0), 40 * 40);
}

TEST_F(GraphImages, EachOperationCombinesWithTheScreen) {
  const auto block = small_image();  // first pixel 1
  const struct {
    std::uint16_t operation;
    std::uint8_t result;  // of colour 1 put over colour 3
  } cases[] = {{kCopyPut, 1}, {kXorPut, 2}, {kOrPut, 3}, {kAndPut, 1}, {kNotPut, 14}, {9, 1}};
  for (const auto& c : cases) {
    // Puts colour 3 back before each operation. Then XOR gives 1 ^ 3 = 2, OR gives 3, AND gives 1
    // and NOT gives 15 - 1 = 14; the unknown operation 9 copies.
    PutPixel(50, 50, 3);
    PutImage(50, 50, block.data(), c.operation);
    EXPECT_EQ(pixel(50, 50), c.result) << c.operation;
  }
}

TEST_F(GraphImages, AnImageCrossingTheSidesOrAboveTheTopIsNotDrawn) {
  const auto block = small_image();  // 3 x 2
  // An image is skipped whole, not cut: at x = 638 its three columns would end at 640, one past
  // the last column.
  for (const auto& [x, y] : {std::pair{-1, 10}, {638, 10}, {10, -1}, {-32768, 10}, {32767, 0}}) {
    PutImage(std::int16_t(x), std::int16_t(y), block.data(), kCopyPut);
    EXPECT_EQ(count_lit(0), 0) << x << "," << y;
  }
  PutImage(637, 0, block.data(), kCopyPut);  // touches the right edge: drawn
  EXPECT_EQ(pixel(639, 1), 6);
}

TEST_F(GraphImages, RowsBelowTheScreenAreDropped) {
  const auto block = small_image();
  PutImage(0, 349, block.data(), kCopyPut);
  EXPECT_EQ(picture(0, 349, 2, 349), (std::vector<std::string>{"123"}));
  EXPECT_EQ(count_lit(0), 3);
  // Adding the image's height to 32767 passes the 16-bit range; the rows must count as below the
  // screen, not wrap round to its top.
  PutImage(0, 32767, block.data(), kCopyPut);
  EXPECT_EQ(count_lit(0), 3);
}

TEST_F(GraphImages, ImagesFollowTheViewportCornerButAreNotClippedByIt) {
  const auto block = small_image();
  SetViewPort(100, 100, 100, 100, true);
  PutImage(1, 1, block.data(), kCopyPut);
  EXPECT_EQ(picture(101, 101, 103, 102), (std::vector<std::string>{"123", "456"}));
  // The viewport's corner is added first: 100 - 101 = -1, so the screen's left edge refuses it.
  PutImage(-101, 0, block.data(), kCopyPut);  // screen x -1: not drawn
  EXPECT_EQ(count_lit(0), 6);
  const auto again = grab(1, 1, 3, 2);
  EXPECT_EQ(again, block);
}

TEST_F(GraphImages, GetImageStoresPixelsOffTheScreenAsZero) {
  PutPixel(0, 0, kWhite);
  PutPixel(1, 0, kRed);
  // The first row is above the screen and the first column left of it. The second row therefore
  // reads 0, 15, 4, packed as 0x0F 0x40.
  const auto block = grab(-1, -1, 1, 0);
  EXPECT_EQ(block, (std::vector<std::uint8_t>{2, 0, 1, 0, 0x00, 0x00, 0x0F, 0x40}));
}

TEST_F(GraphImages, LargestSpriteRoundTrips) {
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) PutPixel(50 + x, 50 + y, std::uint16_t((x * 7 + y) % 16));
  }
  const auto before = picture(50, 50, 305, 305);
  auto block = grab(50, 50, 305, 305);
  // 4 + 256 * 128 = 32772 is more than a signed 16-bit number can hold, so sizes and offsets must
  // be unsigned or wider.
  EXPECT_EQ(block.size(), 32772u);
  // XOR with itself blanks the screen, so the copy that follows can restore the picture only from
  // the block.
  PutImage(50, 50, block.data(), kXorPut);
  EXPECT_EQ(count_lit(0), 0);
  PutImage(50, 50, block.data(), kCopyPut);
  EXPECT_EQ(picture(50, 50, 305, 305), before);
}

}  // namespace
