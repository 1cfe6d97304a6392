// The old keyboard's key table that the monitor window and the page share: each key's bytes
// by its name, Ctrl+letters, the keypad with and without Num Lock, Ctrl-Break, and text.
#include "platform/machine/key_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using ega::KeyModifiers;

constexpr KeyModifiers kNone{};
constexpr KeyModifiers kCtrl{true, false, false};
constexpr KeyModifiers kCtrlAlt{true, true, false};
constexpr KeyModifiers kNumLock{false, false, true};

struct KeyCase {
  const char* code;
  KeyModifiers modifiers;
  std::vector<int> bytes;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.code << (c.modifiers.ctrl ? " with Ctrl" : "") << (c.modifiers.alt ? "+Alt" : "")
       << (c.modifiers.num_lock ? " with Num Lock" : "");
}

class KeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, GivesTheOldKeyboardsBytes) {
  const KeyCase& c = GetParam();
  const ega::KeyBytes bytes = ega::key_bytes_for(c.code, c.modifiers);
  EXPECT_EQ(std::vector<int>(bytes.bytes, bytes.bytes + bytes.count), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    testing::Values(KeyCase{"Enter", kNone, {13}}, KeyCase{"NumpadEnter", kNone, {13}},
                    KeyCase{"Escape", kNone, {27}}, KeyCase{"Backspace", kNone, {8}},
                    KeyCase{"Tab", kNone, {9}}, KeyCase{"F1", kNone, {0, 59}},
                    KeyCase{"F10", kNone, {0, 68}}, KeyCase{"F11", kNone, {}},
                    KeyCase{"ArrowUp", kNone, {0, 72}}, KeyCase{"PageDown", kNone, {0, 81}},
                    KeyCase{"Delete", kNone, {0, 83}}, KeyCase{"Numpad7", kNone, {0, 71}},
                    // The keypad without Num Lock: the scan code of the key printed on each.
                    KeyCase{"Numpad8", kNone, {0, 72}}, KeyCase{"Numpad9", kNone, {0, 73}},
                    KeyCase{"Numpad4", kNone, {0, 75}}, KeyCase{"Numpad6", kNone, {0, 77}},
                    KeyCase{"Numpad1", kNone, {0, 79}}, KeyCase{"Numpad2", kNone, {0, 80}},
                    KeyCase{"Numpad3", kNone, {0, 81}}, KeyCase{"Numpad0", kNone, {0, 82}},
                    KeyCase{"NumpadDecimal", kNone, {0, 83}}, KeyCase{"Numpad7", kNumLock, {}},
                    KeyCase{"KeyA", kCtrl, {1}}, KeyCase{"KeyM", kCtrl, {13}},
                    KeyCase{"KeyZ", kCtrl, {26}}, KeyCase{"KeyA", kCtrlAlt, {}},
                    KeyCase{"KeyA", kNone, {}}, KeyCase{"Digit1", kNone, {}},
                    KeyCase{"Key", kCtrl, {}}));

TEST(KeyTable, CtrlWithPauseOrScrollLockIsCtrlBreak) {
  EXPECT_TRUE(ega::is_break_key("Pause", kCtrl));
  EXPECT_TRUE(ega::is_break_key("ScrollLock", kCtrl));
  EXPECT_FALSE(ega::is_break_key("Pause", kNone));
  EXPECT_FALSE(ega::is_break_key("KeyC", kCtrl));
}

TEST(KeyTable, TextKeepsOnlyPrintableAsciiWithinTheCapacity) {
  const struct {
    const char* text;
    int capacity;
    const char* kept;
  } kTexts[] = {
      {"a\xc3\xa9 1\tZ~", 4, "a 1Z"},  // no UTF-8, no control; the rest past the capacity
      {" ~", 4, " ~"},                 // the first and the last printable character
      {"\x1f\x7f", 4, ""},             // the characters just outside them
  };
  for (const auto& row : kTexts) {
    std::uint8_t out[4] = {};
    const int count = ega::text_bytes(row.text, out, row.capacity);
    EXPECT_EQ(std::string(out, out + count), row.kept) << row.text;
  }
}

}  // namespace
