// A stand-in for the four graphics operations the menu's writer calls (SetTextStyle, OutTextXY,
// TextWidth, PutPixel). It records the text calls as lines of a trace and the pixels as a map,
// so the writer's tests can see every call, including those that leave no pixel behind.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct FakeGraph {
  std::vector<std::string> calls;                // "style F,D,S" and "text X,Y c", in call order
  std::map<std::pair<int, int>, int> pixels;     // (x, y) -> colour of the last PutPixel there
  std::vector<std::pair<int, int>> pixel_order;  // every PutPixel's (x, y), in call order
  int font = 0;
  int size = 1;
};

// The recorder; the tests clear it between cases.
FakeGraph& fake_graph();

// The width TextWidth gives one character: 10 x size in font 1, 8 x size in any other font.
int fake_character_width(int font, int size);
