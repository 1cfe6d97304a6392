// What the page calls in each module to place the picture in its screen box: the window's own
// geometry (view/view.h), so that the page and the window put it in the same place.
#include <emscripten.h>

#include <array>

#include "view/view.h"

namespace {

// The last placement asked for, as the page reads it: the picture's x, y, width and height,
// then the bar's, then the bar's text size; all in device pixels.
std::array<int, 9> placed;

}  // namespace

extern "C" {

// Places the picture (square pixels or 4:3, fitted or a whole multiple), with the subtitle bar
// under it when `bar` is set, in an area of width x height device pixels; the nine numbers above.
EMSCRIPTEN_KEEPALIVE const int* ega_place_picture(int width, int height, int square, int integer,
                                                  int bar) {
  const ega::ViewOptions options{.square = square != 0, .integer = integer != 0};
  const ega::BarPlacement both =
      bar != 0 ? ega::place_picture_and_bar(width, height, options)
               : ega::BarPlacement{ega::place_picture(width, height, options), {}};
  const ega::Placement& p = both.picture;
  const ega::Placement& b = both.bar;
  const int text = bar != 0 && b.width > 0 ? ega::bar_text_size(b.width) : 0;
  placed = {p.x, p.y, p.width, p.height, b.x, b.y, b.width, b.height, text};
  return placed.data();
}

// The height of the bar under a picture `width` pixels wide, and the size of its text.
EMSCRIPTEN_KEEPALIVE int ega_bar_height(int width) {
  return ega::bar_height(width);
}

EMSCRIPTEN_KEEPALIVE int ega_bar_text_size(int width) {
  return ega::bar_text_size(width);
}

}  // extern "C"
