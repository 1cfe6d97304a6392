// The monitor's keyboard: which key presses in the window are the window's own commands, which
// is Ctrl-Break, and which key bytes the others put into the display's keyboard buffer. The
// bytes themselves are the old keyboard's table (platform/machine/key_table.h), shared with the
// page; here SDL's keys are only given their names in it.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/machine/key_table.h"

namespace ega {

enum class WindowCommand {
  kNone,
  kToggleSubtitles,   // F7
  kToggleSquare,      // F8
  kToggleInteger,     // F9
  kToggleFullscreen,  // F11, Alt+Enter
  kScreenshot,        // F12
  // The machine's controls (platform/machine/controls.h):
  kTogglePause,  // Pause, Alt+Pause
  kStep,         // Ctrl+F10: one frame while paused
  kStop,         // Ctrl+F9: end the program, the launcher shows the menu again
  kSlower,       // Ctrl+F11
  kFaster,       // Ctrl+F12
  kRecord,       // Ctrl+F5: start or stop a recording
  kHelp,         // Ctrl+F1: the list of the window's commands over the picture
};

// The window's commands as its help lists them, one line each.
inline constexpr const char* kWindowHelp[] = {
    "Pause        pause / resume (any key resumes)",
    "Ctrl+F10     one frame while paused",
    "Ctrl+F11     slower     Ctrl+F12  faster",
    "Ctrl+F9      stop: back to the menu",
    "Ctrl+F5      start / stop a recording",
    "F7  subtitles  F8  square pixels  F9  integer",
    "F11 or Alt+Enter        fullscreen",
    "F12          screenshot",
    "Ctrl+Pause   Ctrl-Break",
    "PageDown, Right, Down, Space, a click on",
    "the Enter button: Enter (presenter keys)",
    "Ctrl+F1      this help",
};

// The window command that a key press gives, kNone for keys meant for the program.
WindowCommand window_command(SDL_Keycode key, std::uint16_t modifiers);

// True for Ctrl+Pause and Ctrl+Scroll Lock, the keyboard's Ctrl-Break.
bool is_break(SDL_Keycode key, std::uint16_t modifiers);

// True for a key that only changes the others (Shift, Ctrl, Alt, the locks): as on the PC, it
// does not end a pause.
bool is_modifier_key(SDL_Keycode key);

// True for the keys that a presenter's remote sends to go on (PageDown, Right, Down, Space,
// without Ctrl or Alt): with the presenter keys on, each gives Enter.
bool is_presenter_key(SDL_Keycode key, std::uint16_t modifiers);

// The bytes of a key press that has no printable character (see key_bytes_for). Printable
// characters come from the window's text input instead (see text_bytes).
KeyBytes key_bytes(SDL_Keycode key, std::uint16_t modifiers);

}  // namespace ega
