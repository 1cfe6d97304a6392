// Where the emulated screen's picture lies in the monitor's window: the shape it is shown at
// (4:3 as a CRT shows 640 x 350, or square pixels), the scale (fitted or a whole multiple) and
// the letterbox around it. Pure geometry, no SDL, so it is tested on its own.
#pragma once

namespace ega {

// Shown at 4:3, the 640 x 350 picture fills 640 x 480 on screen.
inline constexpr int kAspectWidth = 640;   // pixels
inline constexpr int kAspectHeight = 480;  // pixels

struct ViewOptions {
  bool square = false;   // square pixels (640 x 350) instead of the CRT's 4:3
  bool integer = false;  // whole multiples of the picture's shape only
};

struct Placement {
  int x = 0;  // top left corner in the window, pixels
  int y = 0;
  int width = 0;
  int height = 0;
};

// The picture's size at scale 1 in `options`' shape: 640 x 480 or 640 x 350.
Placement unit_picture(ViewOptions options);

// The picture's rectangle, centred, in a window of window_width x window_height pixels: as
// large as fits, kept in shape; with `integer`, the largest whole multiple that fits (and fitted
// as without it when not even scale 1 fits). A window of no area gives an empty rectangle.
Placement place_picture(int window_width, int window_height, ViewOptions options);

// The largest whole scale at which the picture fits in `fraction` of a desktop of the given
// size, at least 1: the window's size at start-up.
int initial_scale(int desktop_width, int desktop_height, ViewOptions options, double fraction);

}  // namespace ega
