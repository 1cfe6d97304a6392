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

// The key list (Ctrl+F1) over the picture: every key of the machine and of the window, and how
// the list closes; at most 76 characters a line and 22 lines, so that it fits the picture.
inline constexpr const char* kWindowHelp[] = {
    "The machine",
    "Pause, Alt+Pause   pause / resume (then any key or click resumes)",
    "Ctrl+F10           one frame while paused (pauses a running machine)",
    "Ctrl+F11 Ctrl+F12  slower / faster: 1/4 1/2 1 2 4 8, no pauses",
    "Ctrl+F9            stop: the program ends, the menu again",
    "Ctrl+F5            start / stop a recording",
    "Ctrl+Pause         Ctrl-Break",
    "The presenter (passed on with --no-presenter-keys)",
    "PageDown Right Down Space, a click on the Enter button   Enter",
    "PageUp, Left       back to the prompt before",
    "Home, F5, Shift+F5 the lesson again from its title",
    "B, . (period)      blank: the picture black and the lesson paused, and back",
    "The window",
    "F7 subtitles   F8 square pixels   F9 integer scaling",
    "F11, Alt+Enter     fullscreen (Esc leaves it)",
    "F12                screenshot",
    "Ctrl+F1 or Esc     close this list",
};

// What a presenter's key asks for, with the presenter keys on.
enum class PresenterCommand {
  kNone,
  kEnter,    // PageDown, Right, Down, Space: go on
  kBack,     // PageUp, Left: back one prompt
  kRestart,  // Home, F5, Shift+F5: the lesson again from its beginning
  kBlank,    // B, period: blank the picture and show it again
};

// The window command that a key press gives, kNone for keys meant for the program.
WindowCommand window_command(SDL_Keycode key, std::uint16_t modifiers);

// True for Ctrl+Pause and Ctrl+Scroll Lock, the keyboard's Ctrl-Break.
bool is_break(SDL_Keycode key, std::uint16_t modifiers);

// True for a key that only changes the others (Shift, Ctrl, Alt, the locks): as on the PC, it
// does not end a pause.
bool is_modifier_key(SDL_Keycode key);

// What a key that a presenter's remote sends asks for (without Ctrl or Alt): with the presenter
// keys on, it does that instead of reaching the program.
PresenterCommand presenter_command(SDL_Keycode key, std::uint16_t modifiers);

// The bytes of a key press that has no printable character (see key_bytes_for). Printable
// characters come from the window's text input instead (see text_bytes).
KeyBytes key_bytes(SDL_Keycode key, std::uint16_t modifiers);

}  // namespace ega
