// Decoding and loading the glyph file of every GB2312 character (layout in glyph_file.h).
#include "lesson/glyph_file.h"

#include "platform/runtime/console.h"

namespace lesson {
namespace {

// Doubles as the failure mark of next_character, so a U+FFFD properly encoded in a text cannot be
// told from malformed bytes.
constexpr char32_t kReplacement = 0xFFFD;

// Goes from the highest byte down, so the bytes 34 12 (hex) give 0x1234. The caller must have
// checked that `count` bytes, at most 4, stand at `at`.
std::uint32_t little_endian(std::string_view bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// The next character of `text` from `at`, which moves past it; U+FFFD for a malformed sequence.
char32_t next_character(std::string_view text, std::size_t& at) {
  // `at` must lie inside the text. It moves on before any test, so even a bad byte makes progress
  // and the loop of to_gb2312_text ends.
  const auto lead = static_cast<std::uint8_t>(text[at++]);
  int more = 0;
  char32_t value = 0;
  if (lead < 0x80) return lead;
  if ((lead & 0xE0) == 0xC0) {
    more = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3;
    value = lead & 0x07;
  } else {
    return kReplacement;
  }
  for (int i = 0; i < more; ++i) {
    if (at >= text.size()) return kReplacement;
    const auto next = static_cast<std::uint8_t>(text[at]);
    // The byte that breaks a sequence is not consumed; the next call would start with it.
    if ((next & 0xC0) != 0x80) return kReplacement;
    // Each following byte adds six bits: E4 B8 AD starts as 0x4, becomes 0x138 and ends as 0x4E2D.
    value = value << 6 | (next & 0x3F);
    ++at;
  }
  return value;
}

void put_little_endian(std::string& out, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

}  // namespace

// `glyphs` is emptied first and filled only after both checks, so a refused file leaves it empty.
bool decode_glyph_file(std::string_view bytes, GlyphFile& glyphs, std::string& error) {
  glyphs = {};
  if (bytes.size() < kGlyphFileHeaderBytes || bytes.substr(0, 8) != kGlyphFileSignature) {
    error = "not a glyph file (no GB16GLYF signature)";
    return false;
  }
  const std::uint32_t count = little_endian(bytes, 8, 2);
  // The size must match exactly, 86 bytes for two glyphs. This keeps every read of the loop below
  // in range, and refuses a file with bytes left over as well as a short one.
  if (bytes.size() != kGlyphFileHeaderBytes + std::size_t{count} * kGlyphFileRecordBytes) {
    error = "a glyph file of " + std::to_string(count) + " glyphs must be " +
            std::to_string(kGlyphFileHeaderBytes + count * kGlyphFileRecordBytes) + " bytes, not " +
            std::to_string(bytes.size());
    return false;
  }
  for (std::uint32_t n = 0; n < count; ++n) {
    const std::size_t at = kGlyphFileHeaderBytes + std::size_t{n} * kGlyphFileRecordBytes;
    const auto character = static_cast<char32_t>(little_endian(bytes, at, 4));
    const auto lead = static_cast<std::uint8_t>(bytes[at + 4]);
    const auto trail = static_cast<std::uint8_t>(bytes[at + 5]);
    glyphs.codes.push_back(lead);
    glyphs.codes.push_back(trail);
    // Codes and pictures grow in step: glyph n has its code at 2 * n in `codes` and its picture at
    // n * kGlyphBytes in `table`, which encode_glyph_file relies on.
    for (int i = 0; i < kGlyphBytes; ++i) {
      glyphs.table.push_back(
          static_cast<std::uint8_t>(bytes[at + 6 + static_cast<std::size_t>(i)]));
    }
    // Bytes D6 D0 become the code 0xD6D0. If a character comes twice, emplace keeps the first
    // code.
    glyphs.gb2312.emplace(character, static_cast<std::uint16_t>(lead << 8 | trail));
  }
  return true;
}

std::string encode_glyph_file(const GlyphFile& glyphs, const std::set<std::uint16_t>& codes) {
  // The map turned round, from code to character, as a record needs both. Where characters share a
  // code, the lowest code point wins, since the source map is walked in increasing order.
  std::map<std::uint16_t, char32_t> character_of;
  for (const auto& [character, code] : glyphs.gb2312) character_of.emplace(code, character);
  std::string records;
  std::uint32_t count = 0;
  // The glyphs stand in increasing code already; the subset keeps their order.
  for (std::size_t n = 0; n < glyphs.codes.size() / kGlyphCodeBytes; ++n) {
    const auto code =
        static_cast<std::uint16_t>(glyphs.codes[2 * n] << 8 | glyphs.codes[2 * n + 1]);
    const auto found = character_of.find(code);
    if (!codes.contains(code) || found == character_of.end()) continue;
    put_little_endian(records, found->second, 4);
    records.push_back(static_cast<char>(glyphs.codes[2 * n]));
    records.push_back(static_cast<char>(glyphs.codes[2 * n + 1]));
    records.append(reinterpret_cast<const char*>(glyphs.table.data()) + n * kGlyphBytes,
                   kGlyphBytes);
    ++count;
  }
  // The header comes last because the count is known only once the records are chosen; with none
  // chosen the result is a valid file of 0 glyphs.
  std::string out(kGlyphFileSignature);
  put_little_endian(out, count, 2);
  return out + records;
}

void load_glyph_file(GlyphFile& glyphs, int invalid_exit_code) {
  ByteFile file = open_bytes(kGlyphFileName, ByteAccess::kReadOnly);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(file.size));
  while (!at_end(file)) bytes.push_back(static_cast<char>(read_byte(file)));
  close_bytes(file);
  std::string error;
  // The file is closed by now, so ending the program here leaves it not open.
  if (!decode_glyph_file(bytes, glyphs, error)) {
    write_line(std::string(kGlyphFileName) + ": " + error);
    end_program(invalid_exit_code);
  }
}

// Every character becomes two bytes, ASCII included, so that too must be in the glyph file. On
// failure `gb2312` keeps the part converted before the bad character; an empty text succeeds.
bool to_gb2312_text(std::string_view utf8, const GlyphFile& glyphs, std::string& gb2312,
                    char32_t& bad) {
  gb2312.clear();
  std::size_t at = 0;
  while (at < utf8.size()) {
    const char32_t character = next_character(utf8, at);
    const auto found = glyphs.gb2312.find(character);
    if (character == kReplacement || found == glyphs.gb2312.end()) {
      bad = character;
      return false;
    }
    gb2312.push_back(static_cast<char>(found->second >> 8));
    gb2312.push_back(static_cast<char>(found->second & 0xFF));
  }
  return true;
}

// The reverse of next_character: the limits are what 7, 11 and 16 bits can hold, and 0x4E2D takes
// the three-byte form E4 B8 AD.
std::string utf8_character(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

}  // namespace lesson
