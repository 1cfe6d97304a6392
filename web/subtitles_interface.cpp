// What the page calls in each module for its subtitle bar: the place of the lesson that the
// module's display shows, and the lines of the subtitle files embedded in the module
// (/subtitles/LANG.txt), read and recognised by the same code as the window's.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/browser/browser_display.h"
#include "subtitles/places.h"
#include "subtitles/subtitle_file.h"

namespace {

std::optional<subtitles::Subtitles> loaded;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
std::string answer;  // what the last call hands the page, NUL-terminated UTF-8

// Two or three lower-case letters, then perhaps '-' and two to eight letters or digits.
bool is_language_name(const std::string& name) {
  std::size_t i = 0;
  while (i < name.size() && name[i] >= 'a' && name[i] <= 'z') ++i;
  if (i < 2 || i > 3) return false;
  if (i == name.size()) return true;
  if (name[i] != '-' || name.size() - i - 1 < 2 || name.size() - i - 1 > 8) return false;
  for (std::size_t k = i + 1; k < name.size(); ++k) {
    const char c = name[k];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

extern "C" {

// Reads the subtitles in `language`: an empty text when they are read, else what is wrong.
EMSCRIPTEN_KEEPALIVE const char* ega_subtitles_load(const char* language) {
  const std::string name = language;
  if (!is_language_name(name)) {
    answer = "'" + name + "' is no language name (such as en)";
    return answer.c_str();
  }
  const std::string path = "/subtitles/" + name + ".txt";
  // C's files, not the C++ streams, whose locale machinery adds some 250 KiB to each module.
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    answer = "no subtitles in '" + name + "'";
    return answer.c_str();
  }
  std::string text(subtitles::kMaxSubtitleFileBytes + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file.get()));
  std::string error;
  loaded = subtitles::read_subtitles(text, error);
  answer = loaded ? "" : path + ": " + error;
  return answer.c_str();
}

// The place that the display shows: 0 none, else 1 to place_count(), the lessons' places in
// the series' order.
EMSCRIPTEN_KEEPALIVE int ega_subtitle_place() {
  return static_cast<int>(subtitles::place_on_display(ega::browser_display()));
}

// The lines of place `place` (as ega_subtitle_place gives it), one a line, '*' marking the
// emphasis; empty for none, or before the subtitles are read.
EMSCRIPTEN_KEEPALIVE const char* ega_subtitle_lines(int place) {
  answer.clear();
  if (loaded && place >= 1 && place <= subtitles::place_count()) {
    for (const std::string& line : loaded->of(subtitles::place_at(place - 1))) {
      if (!answer.empty()) answer += '\n';
      answer += line;
    }
  }
  return answer.c_str();
}

}  // extern "C"
