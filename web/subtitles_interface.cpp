// What the page calls in each module for its subtitle bar: the place of the lesson that the
// module's display shows, the lines of the subtitle files embedded in the module
// (/subtitles/LANG.txt, dissolve's) and of the lesson file or series' lesson folder it plays
// from a pack (follow_lesson_subtitles), read and recognised by the same code as the window's,
// and the bar's rows, set by the window's own row setter with the page's measure of its text.
#include "web/subtitles_interface.h"

#include <emscripten.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser/browser_display.h"
#include "subtitles/bar_rows.h"
#include "subtitles/places.h"
#include "subtitles/subtitle_file.h"

// The width of `text` at `size` pixels in the page's font: the page's measureBarText hook,
// given to the module when the page made it.
EM_JS(int, measure_on_page, (const char* text, int size),
      { return Module.measureBarText(UTF8ToString(text), size); });

namespace {

std::optional<subtitles::Subtitles> loaded;

// The lesson of a lesson file, and its subtitle files by language.
struct FollowedLesson {
  std::string lesson;
  std::map<std::string, std::string> files;
};
std::optional<FollowedLesson> followed;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
std::string answer;  // what the last call hands the page, NUL-terminated UTF-8

// The text of the embedded file at `path`, at most `limit` bytes and one more; nothing when it
// is missing.
std::optional<std::string> read_embedded(const std::string& path, std::size_t limit) {
  // C's files, not the C++ streams, whose locale machinery adds some 250 KiB to each module.
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  std::string text(limit + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file.get()));
  return text;
}

// `text` as a JSON string.
void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

// The lines of `place` (as ega_subtitle_place gives it); none for none, or before the
// subtitles are read.
const std::vector<std::string>& lines_of(int place) {
  static const std::vector<std::string> none;
  if (!loaded || place < 1 || place > subtitles::place_count()) return none;
  return loaded->of(subtitles::place_at(place - 1));
}

}  // namespace

void follow_lesson_subtitles(std::string lesson, std::map<std::string, std::string> files) {
  followed = FollowedLesson{std::move(lesson), std::move(files)};
}

extern "C" {

// Reads the subtitles in `language`, with those of the lesson followed: an empty text when they
// are read, else what is wrong (with the series' read, a lesson's own that are missing or
// damaged leave its places without lines).
EMSCRIPTEN_KEEPALIVE const char* ega_subtitles_load(const char* language) {
  const std::string name = language;
  if (!subtitles::is_language_name(name)) {
    answer = "'" + name + "' is no language name (such as en)";
    return answer.c_str();
  }
  const std::string path = "/subtitles/" + name + ".txt";
  const std::optional<std::string> text = read_embedded(path, subtitles::kMaxSubtitleFileBytes);
  if (!text) {
    answer = "no subtitles in '" + name + "'";
    return answer.c_str();
  }
  std::string error;
  loaded = subtitles::read_subtitles(*text, error);
  answer = loaded ? "" : path + ": " + error;
  if (loaded && followed) {
    const auto own = followed->files.find(name);
    if (own == followed->files.end()) {
      answer = "the lesson " + followed->lesson + " has no subtitles in '" + name + "'";
    } else if (!subtitles::read_lesson_subtitles(own->second, followed->lesson, *loaded, error)) {
      answer = "the lesson " + followed->lesson + "'s subtitles/" + name + ".txt: " + error;
    }
  }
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
  for (const std::string& line : lines_of(place)) {
    if (!answer.empty()) answer += '\n';
    answer += line;
  }
  return answer.c_str();
}

// The rows of place `place` in a bar `width` x `height` pixels, its text `smallest` pixels at
// least (0: as the window has it), as JSON:
//   {"size": S, "rowHeight": H, "rows": [{"width": W, "pieces": [{"text": "...",
//    "emphasised": false, "x": X, "width": W}, ...]}, ...]}
// each piece `x` pixels from its row's left end, as the window draws them.
EMSCRIPTEN_KEEPALIVE const char* ega_subtitle_rows(int place, int width, int height, int smallest) {
  const subtitles::BarRows set = subtitles::set_bar_rows(
      lines_of(place), width, height,
      [](std::string_view text, int size) {
        return measure_on_page(std::string(text).c_str(), size);
      },
      smallest);
  answer = "{\"size\":" + std::to_string(set.text_size) +
           ",\"rowHeight\":" + std::to_string(set.row_height) + ",\"rows\":[";
  for (std::size_t r = 0; r < set.rows.size(); ++r) {
    if (r > 0) answer += ',';
    answer += "{\"width\":" + std::to_string(set.rows[r].width) + ",\"pieces\":[";
    for (std::size_t p = 0; p < set.rows[r].pieces.size(); ++p) {
      const subtitles::RowPiece& piece = set.rows[r].pieces[p];
      if (p > 0) answer += ',';
      answer += "{\"text\":";
      append_json_string(answer, piece.text);
      answer += std::string(",\"emphasised\":") + (piece.emphasised ? "true" : "false") +
                ",\"x\":" + std::to_string(piece.x) + ",\"width\":" + std::to_string(piece.width) +
                "}";
    }
    answer += "]}";
  }
  answer += "]}";
  return answer.c_str();
}

}  // extern "C"
