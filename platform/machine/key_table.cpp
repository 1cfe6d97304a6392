// The old keyboard's key table; see key_table.h.
#include "platform/machine/key_table.h"

namespace ega {
namespace {

constexpr std::uint8_t kExtendedPrefix = 0;

// Keys that give one control character.
struct CharacterKey {
  std::string_view code;
  std::uint8_t character;
};

constexpr CharacterKey kCharacterKeys[] = {
    {"Enter", 13}, {"NumpadEnter", 13}, {"Escape", 27}, {"Backspace", 8}, {"Tab", 9},
};

// Keys without a character: 0, then this scan code.
struct ScanCodeKey {
  std::string_view code;
  std::uint8_t scan_code;
};

constexpr ScanCodeKey kScanCodeKeys[] = {
    {"F1", 59},   {"F2", 60},        {"F3", 61},       {"F4", 62},        {"F5", 63},
    {"F6", 64},   {"F7", 65},        {"F8", 66},       {"F9", 67},        {"F10", 68},
    {"Home", 71}, {"ArrowUp", 72},   {"PageUp", 73},   {"ArrowLeft", 75}, {"ArrowRight", 77},
    {"End", 79},  {"ArrowDown", 80}, {"PageDown", 81}, {"Insert", 82},    {"Delete", 83},
};

// The keypad's keys while Num Lock is off: the cursor and editing keys printed on them. With
// Num Lock on they type digits, which arrive as text.
constexpr ScanCodeKey kKeypadCursorKeys[] = {
    {"Numpad7", 71}, {"Numpad8", 72}, {"Numpad9", 73}, {"Numpad4", 75}, {"Numpad6", 77},
    {"Numpad1", 79}, {"Numpad2", 80}, {"Numpad3", 81}, {"Numpad0", 82}, {"NumpadDecimal", 83},
};

constexpr std::string_view kLetterPrefix = "Key";  // "KeyA" .. "KeyZ"

KeyBytes one_byte(std::uint8_t character) {
  return {{character, 0}, 1};
}
KeyBytes extended(std::uint8_t scan_code) {
  return {{kExtendedPrefix, scan_code}, 2};
}

}  // namespace

KeyBytes key_bytes_for(std::string_view code, KeyModifiers modifiers) {
  // Ctrl+A..Ctrl+Z are the control characters 1..26 (Ctrl+M is 13, as Enter). With Alt also
  // held the combination is no control character.
  if (code.size() == kLetterPrefix.size() + 1 && code.starts_with(kLetterPrefix) &&
      code.back() >= 'A' && code.back() <= 'Z' && modifiers.ctrl && !modifiers.alt) {
    return one_byte(static_cast<std::uint8_t>(code.back() - 'A' + 1));
  }
  for (const CharacterKey& entry : kCharacterKeys) {
    if (entry.code == code) return one_byte(entry.character);
  }
  for (const ScanCodeKey& entry : kScanCodeKeys) {
    if (entry.code == code) return extended(entry.scan_code);
  }
  if (!modifiers.num_lock) {
    for (const ScanCodeKey& entry : kKeypadCursorKeys) {
      if (entry.code == code) return extended(entry.scan_code);
    }
  }
  return {};
}

bool is_break_key(std::string_view code, KeyModifiers modifiers) {
  return (code == "Pause" || code == "ScrollLock") && modifiers.ctrl;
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
