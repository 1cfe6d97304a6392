// Display pages and the palette: drawing on the hidden page, the header's page bytes, the
// background colour, and the frame recorder that EGA_FRAMES turns on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/runtime/settings.h"
#include "tests/platform/graphics/graph_testing.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Draws and switches pages through the graphics library, then judges the calls by what they leave
// in the display header and the raw page bytes. GraphicsTest opens the mode before a test body and
// closes it after. The frame recorder is steered by a setting outside that fixture, so the test
// that turns it on also turns it off.
class GraphPages : public GraphicsTest {};

TEST_F(GraphPages, DrawingOnTheHiddenPageLeavesTheShownPageUntouched) {
  SetVisualPage(0);
  SetActivePage(1);
  SetFillStyle(kSolidFill, kRed);
  Bar(0, 0, 639, 349);
  Line(0, 0, 639, 349);
  ClearViewPort();
  PutPixel(5, 5, kWhite);
  EXPECT_EQ(display_header().visible_page, 0);
  EXPECT_EQ(display_header().active_page, 1);
  // Page 0 stays dark only if the bar, the line, the clearing and the pixel all went to page 1.
  EXPECT_EQ(count_lit(0), 0);
  EXPECT_EQ(pixel(1, 5, 5), kWhite);
}

TEST_F(GraphPages, OnlyPagesZeroAndOneAreTaken) {
  SetActivePage(1);
  SetVisualPage(1);
  // 2 is the first number past the valid pair and 65535 the largest in 16 bits; both leave the
  // earlier choice of 1 standing.
  SetActivePage(2);
  SetVisualPage(65535);
  EXPECT_EQ(display_header().active_page, 1);
  EXPECT_EQ(display_header().visible_page, 1);
}

TEST_F(GraphPages, BackgroundColourIsPaletteEntryZero) {
  SetBkColor(kBlue);
  EXPECT_EQ(display_header().palette[0], kBlue);
  // 16 is refused, not masked to four bits: 16 & 15 would have turned the entry to 0.
  SetBkColor(16);
  EXPECT_EQ(display_header().palette[0], kBlue);
  for (int i = 1; i < ega::kColourCount; ++i) EXPECT_EQ(display_header().palette[i], i);
  SetGraphMode(kEgaHigh);
  EXPECT_EQ(display_header().palette[0], 0);
}

TEST_F(GraphPages, FramesAreRecordedWhenAsked) {
  const fs::path folder = make_temp_dir("graph-frames");
  ega::settings().frames_folder = folder.string();
  SetActivePage(1);
  PutPixel(0, 0, kWhite);
  // Two changes of the visible page make two frames; the drawing before them makes none, or a
  // third file would exist.
  SetVisualPage(1);
  SetVisualPage(0);
  EXPECT_TRUE(fs::exists(folder / "00001.png"));
  EXPECT_TRUE(fs::exists(folder / "00002.png"));
  EXPECT_FALSE(fs::exists(folder / "00003.png"));
  std::istringstream index(read_file(folder / "index.txt"));
  std::string header;
  std::getline(index, header);
  EXPECT_EQ(header, "# frame microseconds (since the program started, monotonic clock)");
  std::string name;
  // An index that ends early leaves -1 here and fails the checks below.
  long first = -1;
  long second = -1;
  index >> name >> first;
  EXPECT_EQ(name, "00001.png");
  index >> name >> second;
  EXPECT_EQ(name, "00002.png");
  EXPECT_GE(first, 0);
  EXPECT_GE(second, first);
  ega::settings().frames_folder.clear();
  fs::remove_all(folder);
}

}  // namespace
