// The monitor's keyboard: which key presses in the window are the window's own commands, which
// is Ctrl-Break, and which key bytes the others put into the display's keyboard buffer, as the
// old machine's keyboard gave them (a character, or 0 and the key's scan code).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

namespace ega {

enum class WindowCommand {
  kNone,
  kToggleSquare,      // F8
  kToggleInteger,     // F9
  kToggleFullscreen,  // F11, Alt+Enter
  kScreenshot,        // F12
};

// One key's bytes for the keyboard buffer: none, one character, or 0 and a scan code.
struct KeyBytes {
  std::uint8_t bytes[2] = {0, 0};
  int count = 0;
};

// The window command that a key press gives, kNone for keys meant for the program.
WindowCommand window_command(SDL_Keycode key, std::uint16_t modifiers);

// True for Ctrl+Pause and Ctrl+Scroll Lock, the keyboard's Ctrl-Break.
bool is_break(SDL_Keycode key, std::uint16_t modifiers);

// The bytes of a key press that has no printable character: Enter, Escape, Backspace, Tab,
// Ctrl+letter, and the function, cursor and editing keys. Printable characters come from the
// window's text input instead (see text_bytes), so they give nothing here.
KeyBytes key_bytes(SDL_Keycode key, std::uint16_t modifiers);

// The printable ASCII characters (32..126) of a text input, in order, written to `out`; other
// characters have no place in the old keyboard's character set and are dropped. Returns the
// number of bytes written, at most `capacity`.
int text_bytes(std::string_view utf8, std::uint8_t* out, int capacity);

}  // namespace ega
