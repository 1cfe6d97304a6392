// The glyph table format that every program of the series shares: 16 x 16 one-bit bitmaps of the
// Chinese characters a program writes, with their GB2312 codes, and the look-ups over them.
//
// GlyphTable: N glyphs of 32 bytes, no header, no gaps. Glyph n (from 1) takes bytes 32(n-1) to
// 32n-1: 16 rows, top row first, each an unsigned 16-bit little-endian word whose bit 15 is the
// leftmost pixel and bit 0 the rightmost; a set bit is ink. So the second byte of a row holds
// the left eight pixels (its bit 7 leftmost) and the first byte the right eight.
// GlyphCodeList: N codes of 2 bytes, entry n the GB2312 bytes of glyph n's character in text
// order (lead byte first), no separators.
//
// In the source a glyph is a picture: sixteen strings of sixteen characters, '#' for ink and
// '.' for background, beside its character. The tables are built from those pictures at compile
// time, and texts are written as readable characters and turned into GB2312 bytes at compile
// time through the same list (see to_gb2312).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/runtime/short_text.h"

inline constexpr int kGlyphSize = 16;               // pixels each way
inline constexpr int kGlyphBytes = kGlyphSize * 2;  // bytes of one glyph in the table
inline constexpr int kGlyphCodeBytes = 2;           // bytes of one code in the code list
inline constexpr char kGlyphInk = '#';

// The 16 row words of the glyph being drawn, row 1 first.
using GlyphRows = std::array<std::uint16_t, kGlyphSize>;

// One glyph as it stands in the source: its character (UTF-8), its GB2312 code (lead byte in
// the high half) and its picture.
struct GlyphSource {
  std::string_view character;
  std::uint16_t code;
  std::array<std::string_view, kGlyphSize> rows;
};

// A program's glyph table and code list, built from the pictures.
template <std::size_t N>
struct GlyphSet {
  std::array<std::uint8_t, N * kGlyphBytes> table{};
  std::array<std::uint8_t, N * kGlyphCodeBytes> codes{};
  std::array<std::string_view, N> characters{};

  static constexpr std::size_t size() { return N; }
};

// Turns one picture row into its row word. NOTE: the row must be 16 characters. constexpr, not
// consteval: it is only called from the consteval make_glyph_set, which clang 14 rejects when
// one consteval function passes its reference parameter on to another.
constexpr std::uint16_t glyph_row_word(std::string_view row) {
  if (row.size() != kGlyphSize) throw "a glyph row must be 16 characters";
  std::uint16_t word = 0;
  for (int c = 0; c < kGlyphSize; ++c) {
    if (row[c] == kGlyphInk) {
      word = static_cast<std::uint16_t>(word | (1u << (15 - c)));
    } else if (row[c] != '.') {
      throw "a glyph row holds only '#' and '.'";
    }
  }
  return word;
}

template <std::size_t N>
consteval GlyphSet<N> make_glyph_set(const std::array<GlyphSource, N>& sources) {
  GlyphSet<N> set;
  for (std::size_t n = 0; n < N; ++n) {
    for (int r = 0; r < kGlyphSize; ++r) {
      const std::uint16_t word = glyph_row_word(sources[n].rows[r]);
      set.table[n * kGlyphBytes + 2 * r] = static_cast<std::uint8_t>(word & 0xFF);
      set.table[n * kGlyphBytes + 2 * r + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    set.codes[n * 2] = static_cast<std::uint8_t>(sources[n].code >> 8);
    set.codes[n * 2 + 1] = static_cast<std::uint8_t>(sources[n].code & 0xFF);
    set.characters[n] = sources[n].character;
  }
  return set;
}

// Converts a readable text to its GB2312 bytes: ASCII stays as it is, every other character
// is looked up among the set's characters. A character missing from the set, or a text longer
// than 255 bytes, stops the compilation.
template <std::size_t N>
consteval ShortText to_gb2312(std::string_view utf8, const GlyphSet<N>& set) {
  ShortText text;
  std::size_t i = 0;
  auto put = [&text](std::uint8_t byte) {
    if (text.length == ShortText::kCapacity) throw "text longer than 255 bytes";
    text.bytes[text.length++] = byte;
  };
  while (i < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    if (lead < 0x80) {
      put(lead);
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const std::string_view character = utf8.substr(i, length);
    std::size_t n = 0;
    while (n < N && set.characters[n] != character) ++n;
    if (n == N) throw "character missing from the glyph table";
    put(set.codes[n * 2]);
    put(set.codes[n * 2 + 1]);
    i += length;
  }
  return text;
}

// The number (from 1) of the first entry of `codes` equal to the two bytes lead, trail; 0 when
// no entry is.
int find_glyph(std::span<const std::uint8_t> codes, std::uint8_t lead, std::uint8_t trail);

// Copies glyph n (from 1) of `table` into `rows`. NOTE: n must name a glyph of the table.
void load_glyph(std::span<const std::uint8_t> table, int n, GlyphRows& rows);
