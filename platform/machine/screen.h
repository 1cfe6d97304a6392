// The geometry of the emulated adapter: the screen of the graphics mode, its pages and colours,
// and the text screen. Part of the display's layout (display.h); the graphics library hands the
// screen's extremes (kMaxX, kMaxY) on to the programs (graph.h).
#pragma once

#include <cstddef>

namespace ega {

inline constexpr int kScreenWidth = 640;   // pixels
inline constexpr int kScreenHeight = 350;  // pixels
inline constexpr int kMaxX = kScreenWidth - 1;
inline constexpr int kMaxY = kScreenHeight - 1;
inline constexpr int kPageCount = 2;
inline constexpr std::size_t kPageBytes = std::size_t{kScreenWidth} * kScreenHeight;  // 1 byte/px
inline constexpr int kColourCount = 16;

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kTextCells = kTextColumns * kTextRows;
inline constexpr int kTextCellWidth = 8;    // pixels of the 8 x 14 font in graphics mode
inline constexpr int kTextCellHeight = 14;  // pixels

// The Enter button that the lessons draw in the lower right corner (lesson/prompt.h), in screen
// pixels, corners included: 51 x 21 pixels, and a click or tap inside it gives Enter
// (on_enter_button, controls.h).
inline constexpr int kEnterButtonLeft = 580;
inline constexpr int kEnterButtonTop = 327;
inline constexpr int kEnterButtonRight = 630;
inline constexpr int kEnterButtonBottom = 347;

}  // namespace ega
