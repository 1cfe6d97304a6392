// The old keyboard's bytes for each key, one table for every host: the monitor window names its
// keys through SDL, the page hands over the browser's KeyboardEvent.code; both use the names of
// the web's key codes ("Enter", "F1", "ArrowUp", "Numpad7", "KeyA") to look up here what the
// program reads: one character, or 0 and the key's scan code.
#pragma once

#include <cstdint>
#include <string_view>

namespace ega {

// One key's bytes for the keyboard ring: none, one character, or 0 and a scan code.
struct KeyBytes {
  std::uint8_t bytes[2] = {0, 0};
  int count = 0;
};

struct KeyModifiers {
  bool ctrl = false;
  bool alt = false;
  bool num_lock = false;
};

// The bytes of a key press that has no printable character: Enter, Escape, Backspace, Tab,
// Ctrl+letter, and the function, cursor and editing keys (the keypad's only while Num Lock is
// off). Printable characters come as text (text_bytes), so they give nothing here.
KeyBytes key_bytes_for(std::string_view code, KeyModifiers modifiers);

// True for Ctrl+Pause and Ctrl+Scroll Lock, the keyboard's Ctrl-Break.
bool is_break_key(std::string_view code, KeyModifiers modifiers);

// The printable ASCII characters (32..126) of a text input, in order, written to `out`; other
// characters have no place in the old keyboard's character set and are dropped. Returns the
// number of bytes written, at most `capacity`.
int text_bytes(std::string_view utf8, std::uint8_t* out, int capacity);

}  // namespace ega
