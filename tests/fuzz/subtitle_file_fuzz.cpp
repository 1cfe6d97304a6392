// Fuzz target: the subtitle file reader on arbitrary bytes. Whatever it accepts has lines for
// every place, each line one line of text with paired emphasis marks; whatever it refuses it
// says why.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "subtitles/subtitle_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto read = subtitles::read_subtitles(text, error);
  check(read.has_value() == error.empty());
  if (!read) return 0;
  for (int n = 0; n < subtitles::place_count(); ++n) {
    const auto& lines = read->of(subtitles::place_at(n));
    check(!lines.empty());
    for (const std::string& line : lines) {
      check(!line.empty() && line.find('\n') == std::string::npos);
      for (const subtitles::Span& span : subtitles::split_emphasis(line)) {
        check(!span.text.empty() && span.text.find(subtitles::kEmphasisMark) == std::string::npos);
      }
    }
  }
  return 0;
}
