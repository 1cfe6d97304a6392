// Fuzz target: the stroked-font file loader on arbitrary bytes. A font it accepts is measured
// and stroked at every size over all its characters, and written again it reads back the same.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/graphics/stroked_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ega::StrokedFont font;
  std::string error;
  if (!ega::parse_stroked_font(std::span(data, size), font, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::string every_character;
  for (int c = 1; c < 256; ++c) every_character += static_cast<char>(c);
  long strokes = 0;
  for (int text_size = 1; text_size <= 10; ++text_size) {
    ega::stroked_text_width(font, every_character, text_size);
    ega::stroked_text_height(font, text_size);
    ega::stroke_text(font, every_character, 0, 0, text_size,
                     [&](int, int, int, int) { ++strokes; });
  }
  std::vector<std::uint8_t> again;
  if (!ega::encode_stroked_font(font, again, error)) return 0;
  ega::StrokedFont reread;
  if (!ega::parse_stroked_font(again, reread, error)) std::abort();
  if (reread.first_character != font.first_character || reread.top != font.top ||
      reread.bottom != font.bottom || reread.glyphs.size() != font.glyphs.size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    if (reread.glyphs[i].width != font.glyphs[i].width ||
        reread.glyphs[i].strokes != font.glyphs[i].strokes) {
      std::abort();
    }
  }
  return 0;
}
