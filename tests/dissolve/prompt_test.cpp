// The continue prompt: the button it draws, the keys it consumes, the box it clears and the
// graphics state it leaves.
#include "lesson/prompt.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/console.h"
#include "tests/dissolve/dissolve_test_support.h"

using namespace lesson;

namespace {

constexpr std::uint8_t kBackdrop = kLightGray;

// The button box as the prompt shows it, corners included: (580, 327) to (630, 347). The test
// keeps its own numbers, so that moving the button in the code shows here.
constexpr int kBoxLeft = 580;
constexpr int kBoxTop = 327;
constexpr int kBoxRight = 630;
constexpr int kBoxBottom = 347;

void type_keys(const std::vector<std::uint8_t>& keys) {
  ASSERT_EQ(ega::push_keys(ega::program_display().header(), keys.data(), keys.size()), keys.size());
}

class Prompt : public testing::Test {
 protected:
  void SetUp() override {
    start_graphics();
    fill_page(0, kBackdrop);
    fill_page(1, kBackdrop);
    SetActivePage(1);
  }
  void TearDown() override {
    while (key_pressed()) read_key();
  }
};

TEST_F(Prompt, ButtonIsAWhiteFrameAroundAMagentaArrow) {
  draw_enter_button();
  // The frame, corners included.
  for (int x = kBoxLeft; x <= kBoxRight; ++x) {
    EXPECT_EQ(pixel(1, x, kBoxTop), kWhite);
    EXPECT_EQ(pixel(1, x, kBoxBottom), kWhite);
  }
  for (int y = kBoxTop; y <= kBoxBottom; ++y) {
    EXPECT_EQ(pixel(1, kBoxLeft, y), kWhite);
    EXPECT_EQ(pixel(1, kBoxRight, y), kWhite);
  }
  // The arrow: outline white, inside magenta; its tip at (590, 338).
  EXPECT_EQ(pixel(1, 590, 338), kWhite);
  EXPECT_EQ(pixel(1, 617, 333), kMagenta);   // the vertical stroke
  EXPECT_EQ(pixel(1, 605, 338), kMagenta);   // the horizontal stroke
  EXPECT_EQ(pixel(1, 594, 338), kMagenta);   // the arrowhead
  EXPECT_EQ(pixel(1, 605, 332), kBackdrop);  // above the stroke, inside the frame
  EXPECT_EQ(pixel(1, kBoxLeft - 1, kBoxTop), kBackdrop);
  EXPECT_EQ(page_copy(0), std::string(ega::kPageBytes, static_cast<char>(kBackdrop)));
}

// Every key before the Enter is consumed, Ctrl-Break and both bytes of an extended key among
// them; the Enter returns at once and the key after it stays for the next reader.
TEST_F(Prompt, ConsumesKeysUpToTheFirstEnterOnly) {
  type_keys({'a', kKeyBreak, kKeyExtended, 0x3B, ' ', kKeyEnter, 'z'});
  wait_for_enter();
  ASSERT_TRUE(key_pressed());
  EXPECT_EQ(read_key(), 'z');
}

TEST_F(Prompt, ClearsTheWholeBoxOnTheActivePageOnly) {
  type_keys({kKeyEnter});
  const std::string other_page = page_copy(0);
  wait_for_enter();
  for (int y = kBoxTop - 1; y <= kBoxBottom + 1; ++y) {
    for (int x = kBoxLeft - 1; x <= kBoxRight + 1; ++x) {
      const bool inside = x >= kBoxLeft && x <= kBoxRight && y >= kBoxTop && y <= kBoxBottom;
      ASSERT_EQ(pixel(1, x, y), inside ? kBlack : kBackdrop) << "at " << x << ", " << y;
    }
  }
  EXPECT_EQ(page_copy(0), other_page);
}

// Afterwards: the whole screen as viewport, colour 15, write mode 0, solid magenta fill.
TEST_F(Prompt, LeavesFullScreenWhiteOverwritingAndMagentaFill) {
  SetViewPort(10, 10, 20, 20, true);
  SetWriteMode(kXorMode);
  SetColor(kGreen);
  SetFillStyle(kSolidFill, kBlue);
  type_keys({kKeyEnter});
  wait_for_enter();
  PutPixel(0, 0, kYellow);
  EXPECT_EQ(pixel(1, 0, 0), kYellow);  // the viewport's corner is the screen's
  PutPixel(639, 349, kYellow);
  EXPECT_EQ(pixel(1, 639, 349), kYellow);  // and nothing clips inside the screen
  Line(99, 200, 101, 200);
  EXPECT_TRUE(rectangle_is(1, 99, 200, 101, 200, kWhite));  // the colour left is white
  set_pixel(1, 100, 210, kGreen);
  SetColor(kBlue);
  Line(99, 210, 101, 210);
  EXPECT_EQ(pixel(1, 100, 210), kBlue);  // the line overwrote, it did not combine
  Bar(300, 300, 302, 302);
  EXPECT_TRUE(rectangle_is(1, 300, 300, 302, 302, kMagenta));
}

}  // namespace
