// ShortText: the programs' length-prefixed byte string of at most 255 bytes, passed by value.
// A byte of 0x80 or less is a one-byte (ASCII) character; a byte of 0x81 or more starts a
// two-byte GB2312 character. Texts are stored and compared as bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct ShortText {
  static constexpr int kCapacity = 255;

  std::uint8_t length = 0;
  std::array<std::uint8_t, kCapacity> bytes{};

  constexpr ShortText() = default;
  // The first 255 bytes of `text`.
  constexpr explicit ShortText(std::string_view text) {
    for (char c : text) {
      if (length == kCapacity) break;
      bytes[length++] = static_cast<std::uint8_t>(c);
    }
  }

  constexpr std::uint8_t operator[](int i) const { return bytes[i]; }
  constexpr bool empty() const { return length == 0; }
  std::string_view view() const { return {reinterpret_cast<const char*>(bytes.data()), length}; }
  friend constexpr bool operator==(const ShortText& a, const ShortText& b) {
    if (a.length != b.length) return false;
    for (int i = 0; i < a.length; ++i)
      if (a.bytes[i] != b.bytes[i]) return false;
    return true;
  }
};
