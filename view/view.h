// Where the emulated screen's picture lies in a host's area, the monitor's window or the page's
// screen box: the shape it is shown at (4:3 as a CRT shows 640 x 350, or square pixels), the
// scale (fitted or a whole multiple), the letterbox around it, and the subtitle bar under it.
// Pure geometry in the host's device pixels, no SDL and no browser, so that both hosts place the
// picture with this one code and it is tested on its own.
#pragma once

namespace ega {

// Shown at 4:3, the 640 x 350 picture fills 640 x 480 on screen.
inline constexpr int kAspectWidth = 640;   // pixels
inline constexpr int kAspectHeight = 480;  // pixels

// The subtitle bar under the picture: three rows of text of the picture's width / 32.
inline constexpr int kBarRows = 3;             // rows of text the bar has room for
inline constexpr int kBarTextDivisor = 32;     // text size: the picture's width / 32
inline constexpr double kBarRowSpacing = 1.2;  // a row's height, in text sizes
inline constexpr double kBarPadding = 0.5;     // above and below the rows, in text sizes
inline constexpr int kBarSmallestText = 6;     // pixels

struct ViewOptions {
  bool square = false;   // square pixels (640 x 350) instead of the CRT's 4:3
  bool integer = false;  // whole multiples of the picture's shape only
};

struct Placement {
  int x = 0;  // top left corner in the area, pixels
  int y = 0;
  int width = 0;
  int height = 0;
};

// The picture's size at scale 1 in `options`' shape: 640 x 480 or 640 x 350.
Placement unit_picture(ViewOptions options);

// The picture's rectangle, centred, in an area of window_width x window_height pixels: as
// large as fits, kept in shape; with `integer`, the largest whole multiple that fits (and fitted
// as without it when not even scale 1 fits). An area of no size gives an empty rectangle.
Placement place_picture(int window_width, int window_height, ViewOptions options);

// The largest whole scale at which the picture fits in `fraction` of a desktop of the given
// size, at least 1: the window's size at start-up.
int initial_scale(int desktop_width, int desktop_height, ViewOptions options, double fraction);

// The text size of the bar under a picture `picture_width` pixels wide, the height of one of its
// rows of text of `text_size`, and the bar's height.
int bar_text_size(int picture_width);
int bar_row_height(int text_size);
int bar_height(int picture_width);

// The picture and the bar under it, the two centred together in the area and kept in shape,
// the bar as wide as the picture; with `integer`, the picture at the largest whole multiple at
// which both fit (fitted as without it when not even scale 1 does).
struct BarPlacement {
  Placement picture;
  Placement bar;
};
BarPlacement place_picture_and_bar(int window_width, int window_height, ViewOptions options);

}  // namespace ega
