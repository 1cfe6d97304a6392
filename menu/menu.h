// The menu program's own steps: opening the graphics mode and painting the menu screen from its
// constant table of painting steps. The entry (main.cpp) runs them and ends the program.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/short_text.h"

namespace menu {

// Opens the 640 x 350 two-page graphics mode: InitGraph with auto-detection and the driver file
// of the current directory, then SetGraphMode(1). On failure writes " graphics system error:"
// and the library's message as one line and ends the program with exit code 1.
void open_graphics();

// Clears the rectangle x1, y1 to x2, y2 (corners included) to colour 0, then leaves the viewport
// 0, 0 to 639, 339 with clipping on: the ten bottom rows of the screen lie outside it.
void clear_box(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

// One step of the painting: an operation and its arguments.
enum class PaintOperation {
  kClearBox,      // x1, y1, x2, y2
  kSetWriteMode,  // mode
  kSetColor,      // colour
  kLine,          // x1, y1, x2, y2
  kSetFillStyle,  // pattern, colour
  kBar,           // x1, y1, x2, y2
  kWriteStyled,   // x, y, xscale, yscale, colour; and the text
  kEnd,           // the painting is complete: the program ends with exit code 0
};

struct PaintStep {
  PaintOperation operation;
  std::array<std::int16_t, 5> values;
  const ShortText* text = nullptr;
};

inline constexpr int kPaintStepCount = 27;
extern const std::array<PaintStep, kPaintStepCount> kMenuPainting;

// Performs the painting steps in order up to the end step. NOTE: the graphics mode must be open.
void paint_menu();

}  // namespace menu
