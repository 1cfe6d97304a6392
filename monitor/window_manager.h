// What the window manager of the monitor's window does for it. Under a bare X server (no window
// manager, as on a kiosk or a virtual screen) nobody honours a request to go fullscreen: the
// window keeps its size while SDL believes it has the desktop's, so the window makes its
// fullscreen itself there. window_manager.cpp owns the X11 look behind it.
#pragma once

#include <SDL.h>

namespace ega {

// True when something honours the window's fullscreen request: a window manager of the X
// display that follows the common conventions, or any other video system than X11.
bool fullscreen_is_honoured(SDL_Window* window);

}  // namespace ega
