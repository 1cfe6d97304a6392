// The monitor's keys: SDL's key codes by their names in the old keyboard's table; see keys.h.
#include "monitor/keys.h"

#include <string>
#include <string_view>

namespace ega {
namespace {

// Translates SDL key codes and modifier bits into window commands, presenter commands and the old
// keyboard's keys. The two command functions are plain switches on the key code. is_break and
// key_bytes instead turn the key into a table name and the modifiers into flags, then leave the
// decision to the key table's functions. Nothing here keeps state, so the caller decides which
// function to ask first.
struct NamedKey {
  SDL_Keycode key;
  std::string_view code;  // the key's name in platform/machine/key_table.h
};

// Searched from the top by code_of. Letters are absent because code_of builds their names itself,
// and several SDL keys may share one name, as both Return keys do.
constexpr NamedKey kNamedKeys[] = {
    {SDLK_RETURN, "Enter"},
    {SDLK_RETURN2, "Enter"},
    {SDLK_KP_ENTER, "NumpadEnter"},
    {SDLK_ESCAPE, "Escape"},
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},
    {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},
    {SDLK_HOME, "Home"},
    {SDLK_UP, "ArrowUp"},
    {SDLK_PAGEUP, "PageUp"},
    {SDLK_LEFT, "ArrowLeft"},
    {SDLK_RIGHT, "ArrowRight"},
    {SDLK_END, "End"},
    {SDLK_DOWN, "ArrowDown"},
    {SDLK_PAGEDOWN, "PageDown"},
    {SDLK_INSERT, "Insert"},
    {SDLK_DELETE, "Delete"},
    {SDLK_KP_7, "Numpad7"},
    {SDLK_KP_8, "Numpad8"},
    {SDLK_KP_9, "Numpad9"},
    {SDLK_KP_4, "Numpad4"},
    {SDLK_KP_6, "Numpad6"},
    {SDLK_KP_1, "Numpad1"},
    {SDLK_KP_2, "Numpad2"},
    {SDLK_KP_3, "Numpad3"},
    {SDLK_KP_0, "Numpad0"},
    {SDLK_KP_PERIOD, "NumpadDecimal"},
    {SDLK_PAUSE, "Pause"},
    {SDLK_SCROLLLOCK, "ScrollLock"},
};

// KMOD_CTRL and KMOD_ALT each combine a left and a right bit, so testing for any common bit
// accepts the key on either side.
bool held(std::uint16_t modifiers, SDL_Keymod which) {
  return (modifiers & which) != 0;
}

// The key's name in the table: a letter is "KeyA" .. "KeyZ"; empty for a key it does not have.
std::string code_of(SDL_Keycode key) {
  // SDL's letter codes are the lowercase ASCII values, with or without Shift, so SDLK_c gives 'A'
  // + 2 and the name "KeyC".
  if (key >= SDLK_a && key <= SDLK_z) return "Key" + std::string(1, char('A' + (key - SDLK_a)));
  for (const NamedKey& entry : kNamedKeys) {
    if (entry.key == key) return std::string(entry.code);
  }
  return {};
}

KeyModifiers modifiers_of(std::uint16_t modifiers) {
  // Filled by position: the order Ctrl, Alt, Num Lock must match the fields of KeyModifiers. Shift
  // is not passed on.
  return {held(modifiers, KMOD_CTRL), held(modifiers, KMOD_ALT), held(modifiers, KMOD_NUM)};
}

}  // namespace

// Ctrl selects between two meanings of F9, F11 and F12, and F1, F5 and F10 are commands only with
// it. F7 and F8 act whatever modifiers are held.
WindowCommand window_command(SDL_Keycode key, std::uint16_t modifiers) {
  const bool ctrl = held(modifiers, KMOD_CTRL);
  switch (key) {
    case SDLK_F7:
      return WindowCommand::kToggleSubtitles;
    case SDLK_F1:
      return ctrl ? WindowCommand::kHelp : WindowCommand::kNone;
    case SDLK_F5:
      return ctrl ? WindowCommand::kRecord : WindowCommand::kNone;
    case SDLK_F8:
      return WindowCommand::kToggleSquare;
    case SDLK_F9:
      return ctrl ? WindowCommand::kStop : WindowCommand::kToggleInteger;
    case SDLK_F10:
      return ctrl ? WindowCommand::kStep : WindowCommand::kNone;
    case SDLK_F11:
      return ctrl ? WindowCommand::kSlower : WindowCommand::kToggleFullscreen;
    case SDLK_F12:
      return ctrl ? WindowCommand::kFaster : WindowCommand::kScreenshot;
    case SDLK_PAUSE:
      // Ctrl+Pause is no window command, but is_break still sees it as "Pause" with the Ctrl flag
      // set.
      return ctrl ? WindowCommand::kNone : WindowCommand::kTogglePause;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return held(modifiers, KMOD_ALT) ? WindowCommand::kToggleFullscreen : WindowCommand::kNone;
    default:
      return WindowCommand::kNone;
  }
}

bool is_break(SDL_Keycode key, std::uint16_t modifiers) {
  return is_break_key(code_of(key), modifiers_of(modifiers));
}

bool is_modifier_key(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    // Scroll Lock also has a name in kNamedKeys, so it is a modifier here and a named key for
    // code_of.
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

PresenterCommand presenter_command(SDL_Keycode key, std::uint16_t modifiers) {
  // Tested before the keys so that a combination does not count twice: Ctrl+F5 is the window's
  // record command and must not restart as well. Shift is not tested.
  if (held(modifiers, KMOD_CTRL) || held(modifiers, KMOD_ALT)) return PresenterCommand::kNone;
  // The keypad's keys have SDL codes of their own, such as SDLK_KP_3, so they match no case here
  // even when they act as Page Down.
  switch (key) {
    case SDLK_PAGEDOWN:
    case SDLK_RIGHT:
    case SDLK_DOWN:
    case SDLK_SPACE:
      return PresenterCommand::kEnter;
    case SDLK_PAGEUP:
    case SDLK_LEFT:
      return PresenterCommand::kBack;
    case SDLK_HOME:
    case SDLK_F5:
      return PresenterCommand::kRestart;
    case SDLK_b:
    case SDLK_PERIOD:
      return PresenterCommand::kBlank;
    default:
      return PresenterCommand::kNone;
  }
}

KeyBytes key_bytes(SDL_Keycode key, std::uint16_t modifiers) {
  // Uses the same name and flags as is_break, so both judge a key press alike. A key without a
  // name, such as F11, is passed as an empty string.
  return key_bytes_for(code_of(key), modifiers_of(modifiers));
}

}  // namespace ega
