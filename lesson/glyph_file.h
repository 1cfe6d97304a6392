// The glyph file of every GB2312 character, "GB2312.FNT", that the lessons written as folders
// draw their captions from: its layout, its decoding from bytes, its loading through the
// runtime's byte reader, and the conversion of a UTF-8 text to the GB2312 bytes it draws.
//
// Layout (all numbers little-endian):
//   bytes 0..7    the signature "GB16GLYF"
//   bytes 8..9    N, the number of glyphs
//   then N records of 38 bytes, in increasing GB2312 code:
//     0..3        the character's Unicode code point
//     4..5        its GB2312 code, lead byte first
//     6..37       its 16 x 16 picture: 16 row words as glyphs/glyphs.h lays out a glyph
// Written at build time by tools/glyphgen (--glyph-file) from guob16.pcf.gz, the font of the
// programs' own glyph tables, so a character looks the same in every lesson; a packed lesson
// carries one of the same layout holding only the characters its texts use (encode_glyph_file).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lesson/write_glyphs.h"

namespace lesson {

inline constexpr char kGlyphFileName[] = "GB2312.FNT";
inline constexpr std::string_view kGlyphFileSignature = "GB16GLYF";
inline constexpr int kGlyphFileHeaderBytes = 10;
inline constexpr int kGlyphFileRecordBytes = 4 + kGlyphCodeBytes + kGlyphBytes;

// The decoded file: the table and code list that write_glyphs draws from, and the GB2312 code
// (lead byte in the high half) of every Unicode character it holds.
struct GlyphFile {
  std::vector<std::uint8_t> table;
  std::vector<std::uint8_t> codes;
  std::map<char32_t, std::uint16_t> gb2312;

  GlyphTableView view() const { return {table, codes}; }
};

// Decodes the bytes of a glyph file; false with `error` saying what is wrong.
bool decode_glyph_file(std::string_view bytes, GlyphFile& glyphs, std::string& error);

// The bytes of a glyph file holding the glyphs of `glyphs` whose GB2312 codes are in `codes`
// (codes it does not hold are left out), in increasing code as the layout has them.
std::string encode_glyph_file(const GlyphFile& glyphs, const std::set<std::uint16_t>& codes);

// Reads "GB2312.FNT" from the current folder through the runtime's byte reader. A missing
// file (2) or one cut short (100) ends the program with the runtime error report; one that is
// no glyph file ends it with a message and `invalid_exit_code`.
void load_glyph_file(GlyphFile& glyphs, int invalid_exit_code);

// A UTF-8 text as the GB2312 bytes that write_glyphs draws; false with `bad` set to the first
// character the glyph file does not hold (or to U+FFFD for bytes that are no UTF-8).
bool to_gb2312_text(std::string_view utf8, const GlyphFile& glyphs, std::string& gb2312,
                    char32_t& bad);

// The UTF-8 form of one character, for messages.
std::string utf8_character(char32_t character);

}  // namespace lesson
