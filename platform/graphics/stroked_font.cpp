// Stroked fonts: the ".CHR" file format (read and written here, nowhere else), text widths and
// the pen strokes of a text. Drawing the strokes, clipping and colour are the graphics library's.
//
// The ".CHR" file, all numbers little-endian, offsets in bytes from the start of the file:
//
//   offset  size  field
//        0     4  signature, the bytes "STRF"
//        4     2  version, 1
//        6     2  first character code, 0..255
//        8     2  character count, 1 or more, first + count at most 256
//       10     2  top: font units from the baseline up to the font's top line, signed, 0 or more
//       12     2  bottom: font units from the baseline down to its bottom line, signed, 0 or more
//       14     4  length of the whole file in bytes
//       18     4  checksum: 32-bit FNV-1a of every byte from offset 22 to the end of the file
//       22   8 n  character directory, one entry per character in code order:
//                   +0  2  advance width in font units, signed, 0 or more
//                   +2  2  number of pen moves of the character
//                   +4  4  offset of its first pen move, at or after the end of the directory
//        .   5 m  pen moves, 5 bytes each:
//                   +0  2  x in font units from the character's left edge, signed
//                   +2  2  y in font units above the baseline (y = 0), signed
//                   +4  1  1 draws a line from the pen to (x, y), 0 only moves the pen there;
//                          the first move of a character is always 0
//
// Every count and offset is checked against the buffer before it is used; anything that does
// not fit is refused with "Invalid stroked font: ..." and nothing is read outside the buffer.
//
// Character size. Size 4 draws the font at its own size, one pixel per font unit; size n
// scales every coordinate and width by kSizeScales[n], rounded to the nearest pixel. Sizes
// below 1 draw as size 1, sizes above 10 as size 10. Text is placed by its top-left corner:
// the font's top line lies on the given y, y grows downwards, and the baseline is top x scale
// pixels lower. For Roman Triplex (top 25, bottom 7, blank 16 units) size 1 gives a blank of
// 10 pixels, capitals 13 pixels high and the baseline 15 pixels below the given y.
#include "platform/graphics/stroked_font.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

namespace ega {
namespace {

constexpr std::array<std::uint8_t, 4> kSignature = {'S', 'T', 'R', 'F'};
constexpr std::uint16_t kVersion = 1;
constexpr int kCharacterCodes = 256;

// Header fields.
constexpr std::size_t kSignatureOffset = 0;
constexpr std::size_t kVersionOffset = 4;
constexpr std::size_t kFirstCharacterOffset = 6;
constexpr std::size_t kCountOffset = 8;
constexpr std::size_t kTopOffset = 10;
constexpr std::size_t kBottomOffset = 12;
constexpr std::size_t kLengthOffset = 14;
constexpr std::size_t kChecksumOffset = 18;
constexpr std::size_t kHeaderSize = 22;

// One directory entry.
constexpr std::size_t kWidthField = 0;
constexpr std::size_t kMoveCountField = 2;
constexpr std::size_t kMovesOffsetField = 4;
constexpr std::size_t kDirectoryEntrySize = 8;

// One pen move.
constexpr std::size_t kMoveXField = 0;
constexpr std::size_t kMoveYField = 2;
constexpr std::size_t kMoveFlagField = 4;
constexpr std::size_t kMoveSize = 5;
constexpr std::size_t kValuesPerMove = 3;  // x, y, flag in StrokedGlyph::strokes

constexpr std::int16_t kPenUp = 0;
constexpr std::int16_t kPenDown = 1;

struct Scale {
  int numerator;
  int denominator;
};

// Scale of sizes 1 to 10 (index 0 unused); size 4 is one pixel per font unit.
constexpr std::array<Scale, 11> kSizeScales = {{
    {1, 1},  // unused
    {3, 5},  // 1
    {2, 3},  // 2
    {3, 4},  // 3
    {1, 1},  // 4
    {4, 3},  // 5
    {5, 3},  // 6
    {2, 1},  // 7
    {5, 2},  // 8
    {3, 1},  // 9
    {4, 1},  // 10
}};

Scale scale_of_size(int size) {
  return kSizeScales[static_cast<std::size_t>(std::clamp(size, 1, 10))];
}

// `units` font units in pixels at `scale`, rounded to the nearest (halves away from zero).
int scaled(long units, Scale scale) {
  const long twice = 2 * units * scale.numerator;
  const long rounded = twice >= 0 ? (twice + scale.denominator) / (2 * scale.denominator)
                                  : -((-twice + scale.denominator) / (2 * scale.denominator));
  return static_cast<int>(rounded);
}

std::uint16_t read_u16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::int16_t read_i16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::int16_t>(read_u16(bytes, at));
}

std::uint32_t read_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(read_u16(bytes, at)) |
         (static_cast<std::uint32_t>(read_u16(bytes, at + 2)) << 16);
}

void write_u16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void write_u32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  write_u16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
  write_u16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint32_t checksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t hash = 2166136261u;
  for (const std::uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 16777619u;
  }
  return hash;
}

bool refuse(std::string& error, const std::string& reason) {
  error = "Invalid stroked font: " + reason;
  return false;
}

// Reads the width and pen moves of directory entry `index` (character first + index).
bool parse_glyph(std::span<const std::uint8_t> bytes, int first, std::size_t index,
                 std::size_t moves_start, StrokedGlyph& glyph, std::string& error) {
  const std::size_t entry = kHeaderSize + index * kDirectoryEntrySize;
  const std::string name = "character " + std::to_string(first + index);
  glyph.width = read_i16(bytes, entry + kWidthField);
  if (glyph.width < 0) return refuse(error, name + " has a negative width");
  const std::size_t count = read_u16(bytes, entry + kMoveCountField);
  const std::size_t offset = read_u32(bytes, entry + kMovesOffsetField);
  if (offset < moves_start)
    return refuse(error, name + ": pen moves inside the header or directory");
  if (offset > bytes.size() || count > (bytes.size() - offset) / kMoveSize) {
    return refuse(error, name + ": pen moves past the end of the file");
  }
  glyph.strokes.clear();
  glyph.strokes.reserve(count * kValuesPerMove);
  for (std::size_t move = 0; move < count; ++move) {
    const std::size_t at = offset + move * kMoveSize;
    const std::uint8_t flag = bytes[at + kMoveFlagField];
    if (flag != kPenUp && flag != kPenDown) return refuse(error, name + ": bad pen flag");
    if (move == 0 && flag != kPenUp) return refuse(error, name + " starts with a line");
    glyph.strokes.push_back(read_i16(bytes, at + kMoveXField));
    glyph.strokes.push_back(read_i16(bytes, at + kMoveYField));
    glyph.strokes.push_back(flag);
  }
  return true;
}

}  // namespace

bool parse_stroked_font(std::span<const std::uint8_t> bytes, StrokedFont& font,
                        std::string& error) {
  if (bytes.size() < kHeaderSize) {
    return refuse(error, "truncated header (" + std::to_string(bytes.size()) + " bytes)");
  }
  if (!std::equal(kSignature.begin(), kSignature.end(), bytes.begin() + kSignatureOffset)) {
    return refuse(error, "bad signature");
  }
  const std::uint16_t version = read_u16(bytes, kVersionOffset);
  if (version != kVersion) return refuse(error, "unsupported version " + std::to_string(version));
  const std::uint32_t length = read_u32(bytes, kLengthOffset);
  if (length != bytes.size()) {
    return refuse(error, "length " + std::to_string(length) + " but the file has " +
                             std::to_string(bytes.size()) + " bytes");
  }
  if (read_u32(bytes, kChecksumOffset) != checksum(bytes.subspan(kHeaderSize))) {
    return refuse(error, "checksum mismatch");
  }
  const int first = read_u16(bytes, kFirstCharacterOffset);
  const std::size_t count = read_u16(bytes, kCountOffset);
  if (count == 0 || first + count > kCharacterCodes) {
    return refuse(error, "character range outside 0..255");
  }
  const std::int16_t top = read_i16(bytes, kTopOffset);
  const std::int16_t bottom = read_i16(bytes, kBottomOffset);
  if (top < 0 || bottom < 0) return refuse(error, "negative top or bottom");
  const std::size_t moves_start = kHeaderSize + count * kDirectoryEntrySize;
  if (moves_start > bytes.size()) return refuse(error, "directory past the end of the file");

  StrokedFont parsed;
  parsed.first_character = static_cast<std::uint8_t>(first);
  parsed.top = top;
  parsed.bottom = bottom;
  parsed.glyphs.resize(count);
  for (std::size_t index = 0; index < count; ++index) {
    if (!parse_glyph(bytes, first, index, moves_start, parsed.glyphs[index], error)) return false;
  }
  font = std::move(parsed);
  return true;
}

bool encode_stroked_font(const StrokedFont& font, std::vector<std::uint8_t>& bytes,
                         std::string& error) {
  const std::size_t count = font.glyphs.size();
  if (count == 0 || font.first_character + count > kCharacterCodes) {
    return refuse(error, "character range outside 0..255");
  }
  if (font.top < 0 || font.bottom < 0) return refuse(error, "negative top or bottom");
  std::size_t size = kHeaderSize + count * kDirectoryEntrySize;
  for (std::size_t index = 0; index < count; ++index) {
    const StrokedGlyph& glyph = font.glyphs[index];
    const std::string name = "character " + std::to_string(font.first_character + index);
    if (glyph.width < 0) return refuse(error, name + " has a negative width");
    if (glyph.strokes.size() % kValuesPerMove != 0) {
      return refuse(error, name + ": pen moves are not x, y, flag triples");
    }
    const std::size_t moves = glyph.strokes.size() / kValuesPerMove;
    if (moves > std::numeric_limits<std::uint16_t>::max()) {
      return refuse(error, name + " has too many pen moves");
    }
    for (std::size_t move = 0; move < moves; ++move) {
      const std::int16_t flag = glyph.strokes[move * kValuesPerMove + 2];
      if (flag != kPenUp && flag != kPenDown) return refuse(error, name + ": bad pen flag");
      if (move == 0 && flag != kPenUp) return refuse(error, name + " starts with a line");
    }
    size += moves * kMoveSize;
  }
  if (size > std::numeric_limits<std::uint32_t>::max()) return refuse(error, "too large");

  bytes.assign(size, 0);
  std::copy(kSignature.begin(), kSignature.end(), bytes.begin() + kSignatureOffset);
  write_u16(bytes, kVersionOffset, kVersion);
  write_u16(bytes, kFirstCharacterOffset, font.first_character);
  write_u16(bytes, kCountOffset, static_cast<std::uint16_t>(count));
  write_u16(bytes, kTopOffset, static_cast<std::uint16_t>(font.top));
  write_u16(bytes, kBottomOffset, static_cast<std::uint16_t>(font.bottom));
  write_u32(bytes, kLengthOffset, static_cast<std::uint32_t>(size));
  std::size_t at = kHeaderSize + count * kDirectoryEntrySize;
  for (std::size_t index = 0; index < count; ++index) {
    const StrokedGlyph& glyph = font.glyphs[index];
    const std::size_t entry = kHeaderSize + index * kDirectoryEntrySize;
    const std::size_t moves = glyph.strokes.size() / kValuesPerMove;
    write_u16(bytes, entry + kWidthField, static_cast<std::uint16_t>(glyph.width));
    write_u16(bytes, entry + kMoveCountField, static_cast<std::uint16_t>(moves));
    write_u32(bytes, entry + kMovesOffsetField, static_cast<std::uint32_t>(at));
    for (std::size_t move = 0; move < moves; ++move, at += kMoveSize) {
      const std::int16_t* values = &glyph.strokes[move * kValuesPerMove];
      write_u16(bytes, at + kMoveXField, static_cast<std::uint16_t>(values[0]));
      write_u16(bytes, at + kMoveYField, static_cast<std::uint16_t>(values[1]));
      bytes[at + kMoveFlagField] = static_cast<std::uint8_t>(values[2]);
    }
  }
  write_u32(bytes, kChecksumOffset,
            checksum(std::span<const std::uint8_t>(bytes).subspan(kHeaderSize)));
  return true;
}

namespace {

// The glyph of `character`, or nullptr when the font does not have it.
const StrokedGlyph* find_stroked_glyph(const StrokedFont& font, char character) {
  const int code = static_cast<unsigned char>(character);
  const int index = code - font.first_character;
  if (index < 0 || index >= static_cast<int>(font.glyphs.size())) return nullptr;
  return &font.glyphs[static_cast<std::size_t>(index)];
}

// Sum of the advance widths of `text` in font units; characters the font lacks add nothing.
long width_in_units(const StrokedFont& font, std::string_view text) {
  long units = 0;
  for (const char character : text) {
    if (const StrokedGlyph* glyph = find_stroked_glyph(font, character)) units += glyph->width;
  }
  return units;
}

}  // namespace

int stroked_text_width(const StrokedFont& font, std::string_view text, int size) {
  return scaled(width_in_units(font, text), scale_of_size(size));
}

int stroked_text_height(const StrokedFont& font, int size) {
  return scaled(static_cast<long>(font.top) + font.bottom, scale_of_size(size));
}

void stroke_text(const StrokedFont& font, std::string_view text, int x, int y, int size,
                 const std::function<void(int, int, int, int)>& line) {
  const Scale scale = scale_of_size(size);
  // The pen advances in font units and every point is rounded on its own, so a text drawn at
  // once lands where its width says and no rounding error builds up along it.
  long pen_units = 0;
  for (const char character : text) {
    const StrokedGlyph* glyph = find_stroked_glyph(font, character);
    if (glyph == nullptr) continue;
    bool pen_placed = false;  // a line needs a point to start from
    int last_x = 0;
    int last_y = 0;
    for (std::size_t at = 0; at + kValuesPerMove <= glyph->strokes.size(); at += kValuesPerMove) {
      const int to_x = x + scaled(pen_units + glyph->strokes[at], scale);
      const int to_y = y + scaled(static_cast<long>(font.top) - glyph->strokes[at + 1], scale);
      if (glyph->strokes[at + 2] == kPenDown && pen_placed) line(last_x, last_y, to_x, to_y);
      pen_placed = true;
      last_x = to_x;
      last_y = to_y;
    }
    pen_units += glyph->width;
  }
}

}  // namespace ega
