// A stand-in for the four graphics operations the menu's writer calls (SetTextStyle, OutTextXY,
// TextWidth, PutPixel). It records what is written (each text with the style it is written in)
// and the pixels, and keeps the text style in effect, so the writer's tests see what a screen
// would show, whatever the fonts look like.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct FakeGraph {
  std::vector<std::string> written;              // "text X,Y c in F,D,S", in call order
  std::map<std::pair<int, int>, int> pixels;     // (x, y) -> colour of the last PutPixel there
  std::vector<std::pair<int, int>> pixel_order;  // every PutPixel's (x, y), in call order
  // The text style in effect; it starts as one the writer never sets, as a caller may leave it.
  int font = 4;
  int direction = 1;
  int size = 7;

  // "F,D,S" of the style in effect.
  std::string style() const {
    return std::to_string(font) + "," + std::to_string(direction) + "," + std::to_string(size);
  }
};

// The recorder; the tests clear it between cases.
FakeGraph& fake_graph();

// The width TextWidth gives one character: 10 x size in font 1, 8 x size in any other font.
int fake_character_width(int font, int size);
