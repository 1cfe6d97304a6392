// The placement of the picture, and of the subtitle bar under it, in a host's area; see view.h.
#include "view/view.h"

#include <algorithm>
#include <cmath>

#include "platform/machine/display.h"

namespace ega {

// Fits a fixed-shape picture, alone or with a text bar beneath it, into a pixel area and centres
// the result. Both placement functions start from the scale 1 size given here, so the shape option
// is decided in one place. The bar's height follows from the picture's width, so placing both
// means searching for a width, while the picture alone is solved by one division.
Placement unit_picture(ViewOptions options) {
  return {0, 0, kAspectWidth, options.square ? kScreenHeight : kAspectHeight};
}

Placement place_picture(int window_width, int window_height, ViewOptions options) {
  if (window_width <= 0 || window_height <= 0) return {};
  const Placement unit = unit_picture(options);
  int width = 0;
  int height = 0;
  // Integer division drops the remainder, so 0 means not even scale 1 fits and the fitted branches
  // below take over.
  const int whole = std::min(window_width / unit.width, window_height / unit.height);
  if (options.integer && whole >= 1) {
    width = unit.width * whole;
    height = unit.height * whole;
  } else if (static_cast<long>(window_width) * unit.height <=
             static_cast<long>(window_height) * unit.width) {
    // The area is narrower than the picture's shape: full width, bars above and below.
    width = window_width;
    height =
        std::max(1, static_cast<int>(static_cast<long>(window_width) * unit.height / unit.width));
  } else {
    // At 4:3, a 1000 x 600 area gives height 600, width 600 * 640 / 480 = 800 and x = 100.
    height = window_height;
    width =
        std::max(1, static_cast<int>(static_cast<long>(window_height) * unit.width / unit.height));
  }
  return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

int initial_scale(int desktop_width, int desktop_height, ViewOptions options, double fraction) {
  const Placement unit = unit_picture(options);
  const int scale = std::min(static_cast<int>(desktop_width * fraction / unit.width),
                             static_cast<int>(desktop_height * fraction / unit.height));
  return std::max(1, scale);
}

int bar_text_size(int picture_width) {
  return std::max(kBarSmallestText, picture_width / kBarTextDivisor);
}

int bar_row_height(int text_size) {
  return static_cast<int>(std::lround(text_size * kBarRowSpacing));
}

int bar_height(int picture_width) {
  const int size = bar_text_size(picture_width);
  // A 640-pixel picture has text of 20 and rows of 24, so its bar is 3 * 24 + 20 = 92.
  return kBarRows * bar_row_height(size) + static_cast<int>(std::lround(2 * kBarPadding * size));
}

BarPlacement place_picture_and_bar(int window_width, int window_height, ViewOptions options) {
  if (window_width <= 0 || window_height <= 0) return {};
  const Placement unit = unit_picture(options);
  // Once a width fails, wider ones fail too, since both heights never shrink as width grows; the
  // two searches below rely on this.
  const auto fits = [&](int width) {
    // Rounded up, so that the widest fitting picture is never taller than its shape allows.
    const int height = (width * unit.height + unit.width - 1) / unit.width;
    return width <= window_width && height + bar_height(width) <= window_height;
  };
  int width = 0;
  if (options.integer) {
    for (int scale = 1; fits(unit.width * scale); ++scale) width = unit.width * scale;
  }
  if (width == 0) {
    // The widest picture whose bar still fits under it.
    int low = 1;
    int high = window_width;
    while (low < high) {
      // Rounded up so that low = middle always advances; rounded down, neighbouring bounds would
      // loop forever.
      const int middle = (low + high + 1) / 2;
      if (fits(middle)) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    width = low;
  }
  const int height = std::max(1, width * unit.height / unit.width);
  // Width 1 is accepted untested, so in a tiny area the bar is cut to the rows left: 27 becomes 9
  // in a 10 x 10 area.
  const int bar = std::min(bar_height(width), std::max(0, window_height - height));
  const int x = (window_width - width) / 2;
  const int y = std::max(0, (window_height - height - bar) / 2);
  return {{x, y, width, height}, {x, y + height, width, bar}};
}

}  // namespace ega
