// The graphics library's own state, shared by its source files (graph*.cpp) and by nothing
// else: whether a mode is open, the viewport, the drawing settings, and the few helpers that
// every operation uses to reach the active page, clip, combine colours and report a change
// (graph_state.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/driver_file.h"
#include "platform/graphics/graph.h"
#include "platform/machine/display.h"

namespace ega::graph {

// A rectangle of screen pixels, corners included.
struct Rect {
  int left = 0;
  int top = 0;
  int right = kMaxX;
  int bottom = kMaxY;
};

inline constexpr Rect kScreen{0, 0, kMaxX, kMaxY};
inline constexpr int kPatternCount = 12;  // fill patterns 0 .. 11
inline constexpr std::uint8_t kColourMask = 0x0F;

// The drawing settings, as every freshly set mode has them (InitGraph, SetGraphMode): these
// initial values are the library's defaults, and reset_defaults puts them back.
struct DrawingSettings {
  Rect viewport;
  bool clip = true;
  int position_x = 0;  // current position, viewport-relative
  int position_y = 0;
  std::uint8_t colour = kWhite;
  std::uint8_t fill_pattern = kSolidFill;
  std::uint8_t fill_colour = kWhite;
  std::int16_t write_mode = kCopyMode;
  std::uint16_t xasp = kDisplayXasp;  // the driver's value once one is loaded
  std::uint16_t yasp = kDisplayYasp;

  std::uint16_t font = kDefaultFont;
  std::uint16_t direction = kHorizontalDirection;
  std::uint16_t text_size = 1;
};

struct GraphState : DrawingSettings {
  bool driver_loaded = false;              // a successful InitGraph since the last CloseGraph
  bool open = false;                       // a graphics mode is in force: drawing is allowed
  std::int16_t result = grOk;              // pending GraphResult
  std::uint8_t recorded_mode = kModeText;  // the display mode the last InitGraph found
  DriverInfo driver;
  std::string folder;  // where the driver was found: "" or a path ending in '/'
  std::string failed_font_file = "TRIP.CHR";  // the name GraphErrorMsg gives for -8 and -13
};

GraphState& state();

// Ends the program with "BGI Error: Graphics not initialized (use InitGraph)" and exit code 1
// unless a graphics mode is open. Every operation that touches the display calls it first.
void require_graphics();

// The page drawn on. NOTE: only while a mode is open.
std::uint8_t* active_page();

// Tells the monitor that the picture may have changed; once at the end of an operation.
void finish();

// Where drawing may go: the viewport when clipping is on, else the whole screen.
Rect clip_rect();

// Pixel value `colour` combined with `old` under a write mode or PutImage operation:
// copy, XOR, OR, AND, NOT (the inverted colour); any other value copies.
inline std::uint8_t combine(std::uint8_t old, std::uint8_t colour, int operation) {
  switch (operation) {
    case kXorPut:
      return static_cast<std::uint8_t>(old ^ colour);
    case kOrPut:
      return static_cast<std::uint8_t>(old | colour);
    case kAndPut:
      return static_cast<std::uint8_t>(old & colour);
    case kNotPut:
      return static_cast<std::uint8_t>(~colour & kColourMask);
    default:
      return colour;
  }
}

// True when `operation` is plain copy by the rule of combine.
inline bool copies(int operation) {
  return operation < kXorPut || operation > kNotPut;
}

// A line between two screen points, in the current colour and write mode, clipped to `clip`;
// without its end (x2, y2) when `draw_end` is false, so that the sides of a closed outline
// draw each corner once. NOTE: screen coordinates (the viewport's corner already added).
void draw_line(int x1, int y1, int x2, int y2, const Rect& clip, bool draw_end = true);

// Paints screen row y from x1 to x2 (inside the page, x1 <= x2) in the fill pattern and colour.
void fill_span(std::uint8_t* page, int y, int x1, int x2);

// Puts the library into the defaults of a freshly set mode (not the display).
void reset_defaults();

// Forgets the stroked fonts loaded so far (a new InitGraph loads them again from its folder).
void forget_fonts();

}  // namespace ega::graph
