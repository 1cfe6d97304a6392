// The monitor's key tables; see keys.h.
#include "monitor/keys.h"

namespace ega {
namespace {

constexpr std::uint8_t kExtendedPrefix = 0;

// Keys that give one control character.
struct CharacterKey {
  SDL_Keycode key;
  std::uint8_t character;
};

constexpr CharacterKey kCharacterKeys[] = {
    {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_RETURN2, 13},
    {SDLK_ESCAPE, 27}, {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},
};

// Keys without a character: 0, then this scan code.
struct ScanCodeKey {
  SDL_Keycode key;
  std::uint8_t scan_code;
};

constexpr ScanCodeKey kScanCodeKeys[] = {
    {SDLK_F1, 59},   {SDLK_F2, 60},   {SDLK_F3, 61},       {SDLK_F4, 62},     {SDLK_F5, 63},
    {SDLK_F6, 64},   {SDLK_F7, 65},   {SDLK_F8, 66},       {SDLK_F9, 67},     {SDLK_F10, 68},
    {SDLK_HOME, 71}, {SDLK_UP, 72},   {SDLK_PAGEUP, 73},   {SDLK_LEFT, 75},   {SDLK_RIGHT, 77},
    {SDLK_END, 79},  {SDLK_DOWN, 80}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
};

// The keypad's keys while Num Lock is off: the cursor and editing keys printed on them. With
// Num Lock on they type digits, which arrive as text input.
constexpr ScanCodeKey kKeypadCursorKeys[] = {
    {SDLK_KP_7, 71}, {SDLK_KP_8, 72}, {SDLK_KP_9, 73}, {SDLK_KP_4, 75}, {SDLK_KP_6, 77},
    {SDLK_KP_1, 79}, {SDLK_KP_2, 80}, {SDLK_KP_3, 81}, {SDLK_KP_0, 82}, {SDLK_KP_PERIOD, 83},
};

KeyBytes one_byte(std::uint8_t character) {
  return {{character, 0}, 1};
}
KeyBytes extended(std::uint8_t scan_code) {
  return {{kExtendedPrefix, scan_code}, 2};
}

bool held(std::uint16_t modifiers, SDL_Keymod which) {
  return (modifiers & which) != 0;
}

}  // namespace

WindowCommand window_command(SDL_Keycode key, std::uint16_t modifiers) {
  switch (key) {
    case SDLK_F8:
      return WindowCommand::kToggleSquare;
    case SDLK_F9:
      return WindowCommand::kToggleInteger;
    case SDLK_F11:
      return WindowCommand::kToggleFullscreen;
    case SDLK_F12:
      return WindowCommand::kScreenshot;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return held(modifiers, KMOD_ALT) ? WindowCommand::kToggleFullscreen : WindowCommand::kNone;
    default:
      return WindowCommand::kNone;
  }
}

bool is_break(SDL_Keycode key, std::uint16_t modifiers) {
  return (key == SDLK_PAUSE || key == SDLK_SCROLLLOCK) && held(modifiers, KMOD_CTRL);
}

KeyBytes key_bytes(SDL_Keycode key, std::uint16_t modifiers) {
  // Ctrl+A..Ctrl+Z are the control characters 1..26 (Ctrl+M is 13, as Enter). With Alt also
  // held the combination is no control character.
  if (key >= SDLK_a && key <= SDLK_z && held(modifiers, KMOD_CTRL) && !held(modifiers, KMOD_ALT)) {
    return one_byte(static_cast<std::uint8_t>(key - SDLK_a + 1));
  }
  for (const CharacterKey& entry : kCharacterKeys) {
    if (entry.key == key) return one_byte(entry.character);
  }
  for (const ScanCodeKey& entry : kScanCodeKeys) {
    if (entry.key == key) return extended(entry.scan_code);
  }
  if (!held(modifiers, KMOD_NUM)) {
    for (const ScanCodeKey& entry : kKeypadCursorKeys) {
      if (entry.key == key) return extended(entry.scan_code);
    }
  }
  return {};
}

int text_bytes(std::string_view utf8, std::uint8_t* out, int capacity) {
  constexpr unsigned char kFirstPrintable = 32;
  constexpr unsigned char kLastPrintable = 126;
  int count = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstPrintable || byte > kLastPrintable) continue;
    if (count == capacity) break;
    out[count++] = byte;
  }
  return count;
}

}  // namespace ega
