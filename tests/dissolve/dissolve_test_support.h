// What the demonstration's unit tests share: the graphics mode opened once and reset per test,
// direct looks at the display's pages, and a private temporary working folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/graphics/graph.h"
#include "platform/machine/display.h"
#include "platform/machine/program_display.h"
#include "platform/runtime/short_text.h"
#include "tests/support/temp_dir.h"

// Makes the opaque writer draw from the dissolution lesson's glyph table, as its program does.
void select_dissolve_glyphs();

// Opens the graphics mode the first time (the driver file is in the demo folder, where the
// tests start) and sets the 640 x 350 mode afresh: both pages black, page 0 active and shown,
// the library's defaults; the writer draws from the dissolution lesson's glyphs.
inline void start_graphics() {
  select_dissolve_glyphs();
  static bool opened = false;
  if (!opened) {
    std::filesystem::current_path(EGA_DEMO_DIR);
    std::int16_t driver = kDetect;
    std::int16_t mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
    opened = true;
  }
  SetGraphMode(kEgaHigh);
  ASSERT_EQ(GraphResult(), grOk);
}

inline std::uint8_t* page_bytes(int page) {
  return ega::program_display().page(page);
}

// The colour number of screen pixel (x, y) of `page`.
inline std::uint8_t pixel(int page, int x, int y) {
  return page_bytes(page)[y * ega::kScreenWidth + x];
}

inline void set_pixel(int page, int x, int y, std::uint8_t colour) {
  page_bytes(page)[y * ega::kScreenWidth + x] = colour;
}

inline void fill_page(int page, std::uint8_t colour) {
  std::memset(page_bytes(page), colour, ega::kPageBytes);
}

// A copy of a whole page, to compare before and after.
inline std::string page_copy(int page) {
  return {reinterpret_cast<const char*>(page_bytes(page)), ega::kPageBytes};
}

// True when every pixel of the screen rectangle (x1, y1)-(x2, y2) of `page` has `colour`.
inline bool rectangle_is(int page, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (pixel(page, x, y) != colour) return false;
  return true;
}

// A new temporary folder made the working folder for the life of the object.
class WorkingFolder {
 public:
  WorkingFolder() : previous_(std::filesystem::current_path()), folder_(make_temp_dir("dissolve")) {
    std::filesystem::current_path(folder_);
  }
  ~WorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  const std::filesystem::path& path() const { return folder_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

// The glyph number that the writer's look-up gives character j (from 0) of a text.
int glyph_of(const ShortText& text, int j);

// True when the screen cell of 16 x 16 blocks of scale x scale pixels at (left, top) of `page`
// shows the picture of glyph n in the two colours, but for its last column, which the next
// character of a text paints over.
bool cell_shows_glyph(int page, int left, int top, int scale, int n, std::uint8_t background,
                      std::uint8_t foreground);
