// The monitor's keyboard: which key presses in the window are the window's own commands, which
// is Ctrl-Break, and which key bytes the others put into the display's keyboard buffer. The
// bytes themselves are the old keyboard's table (platform/key_table.h), shared with the page;
// here SDL's keys are only given their names in it.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/key_table.h"

namespace ega {

enum class WindowCommand {
  kNone,
  kToggleSubtitles,   // F7
  kToggleSquare,      // F8
  kToggleInteger,     // F9
  kToggleFullscreen,  // F11, Alt+Enter
  kScreenshot,        // F12
};

// The window command that a key press gives, kNone for keys meant for the program.
WindowCommand window_command(SDL_Keycode key, std::uint16_t modifiers);

// True for Ctrl+Pause and Ctrl+Scroll Lock, the keyboard's Ctrl-Break.
bool is_break(SDL_Keycode key, std::uint16_t modifiers);

// The bytes of a key press that has no printable character (see key_bytes_for). Printable
// characters come from the window's text input instead (see text_bytes).
KeyBytes key_bytes(SDL_Keycode key, std::uint16_t modifiers);

}  // namespace ega
