// The placement of the picture in the monitor's window; see view.h.
#include "monitor/view.h"

#include <algorithm>

#include "platform/display.h"

namespace ega {

// Fits one of two fixed shapes into a window or a desktop. The placement and the start-up scale
// both take their base size from unit_picture, so they agree on the shape. No state is kept
// between calls: the result depends on the arguments alone.
Placement unit_picture(ViewOptions options) {
  return {0, 0, kAspectWidth, options.square ? kScreenHeight : kAspectHeight};
}

Placement place_picture(int window_width, int window_height, ViewOptions options) {
  if (window_width <= 0 || window_height <= 0) return {};
  const Placement unit = unit_picture(options);
  int width = 0;
  int height = 0;
  // The tighter direction decides: 1500 x 1000 at 4:3 gives min(2, 2) = 2, so 1280 x 960. It is 0
  // when either side is below scale 1, which leads to the fitted branches.
  const int whole = std::min(window_width / unit.width, window_height / unit.height);
  if (options.integer && whole >= 1) {
    width = unit.width * whole;
    height = unit.height * whole;
  } else if (static_cast<long>(window_width) * unit.height <=
             static_cast<long>(window_height) * unit.width) {
    // The window is narrower than the picture's shape: full width, bars above and below.
    width = window_width;
    // Multiplying before dividing keeps the precision; the floor of 1 keeps a tiny window, such as
    // 1 x 1, from rounding to height 0.
    height =
        std::max(1, static_cast<int>(static_cast<long>(window_width) * unit.height / unit.width));
  } else {
    height = window_height;
    width =
        std::max(1, static_cast<int>(static_cast<long>(window_height) * unit.width / unit.height));
  }
  return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

int initial_scale(int desktop_width, int desktop_height, ViewOptions options, double fraction) {
  const Placement unit = unit_picture(options);
  // The casts round down: 1920 x 1080 at 0.8 and 4:3 gives min(2, 1) = 1.
  const int scale = std::min(static_cast<int>(desktop_width * fraction / unit.width),
                             static_cast<int>(desktop_height * fraction / unit.height));
  return std::max(1, scale);
}

}  // namespace ega
