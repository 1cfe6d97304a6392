// The subtitle bar's rows; see bar_rows.h.
#include "subtitles/bar_rows.h"

#include <algorithm>
#include <cstdint>

#include "subtitles/subtitle_file.h"
#include "view/view.h"

namespace subtitles {
namespace {

constexpr double kTextStep = 0.9;  // how much smaller each try of rows that do not fit is

// A run of text between two places where a row may break: its pieces, each of one style, and
// whether a space stands before it.
struct Word {
  std::vector<Span> pieces;  // views into the line
  bool space_before = false;
};

// The code point that starts at `text[i]` and its length in bytes. NOTE: `text` is valid UTF-8,
// as read_subtitles ensures.
char32_t code_point_at(std::string_view text, std::size_t i, std::size_t& length) {
  const auto lead = static_cast<std::uint8_t>(text[i]);
  length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  length = std::min(length, text.size() - i);
  char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (std::size_t k = 1; k < length; ++k) {
    point = (point << 6) | (static_cast<std::uint8_t>(text[i + k]) & 0x3F);
  }
  return point;
}

// Characters written without spaces between words: the CJK radicals, punctuation, kana and
// ideographs, the compatibility ideographs, the full-width forms, the supplementary ideographs.
bool writes_without_spaces(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Marks that close what stands before them: no row begins with one.
bool closes(char32_t c) {
  constexpr std::u32string_view kClosing = U"、。，．：；？！）］｝〉》」』】〕〗”’…).,;:!?]}";
  return kClosing.find(c) != std::u32string_view::npos;
}

// Marks that open what follows them: no row ends with one.
bool opens(char32_t c) {
  constexpr std::u32string_view kOpening = U"（［｛〈《「『【〔〖“‘([{";
  return kOpening.find(c) != std::u32string_view::npos;
}

// True when a row may break between `before` and `after`, which touch.
bool may_break_between(char32_t before, char32_t after) {
  if (!writes_without_spaces(before) && !writes_without_spaces(after)) return false;
  return !closes(after) && !opens(before);
}

// The words of a line, in order.
std::vector<Word> words_of(std::string_view line) {
  std::vector<Word> words;
  bool space = false;
  char32_t previous = 0;
  for (const Span& span : split_emphasis(line)) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < span.text.size(); i += length) {
      const char32_t c = code_point_at(span.text, i, length);
      if (c == U' ') {
        space = true;
        continue;
      }
      if (words.empty() || space || may_break_between(previous, c)) {
        words.push_back({{}, space && !words.empty()});
      }
      std::vector<Span>& pieces = words.back().pieces;
      if (pieces.empty() || pieces.back().emphasised != span.emphasised) {
        pieces.push_back({span.text.substr(i, 0), span.emphasised});
      }
      // The piece grows over the span's bytes, which stand one after another.
      pieces.back().text =
          std::string_view(pieces.back().text.data(), pieces.back().text.size() + length);
      space = false;
      previous = c;
    }
  }
  return words;
}

// Adds `word` to the end of `row`, after a space when it has one before it and is not the
// row's first.
void append(BarRow& row, const Word& word, const std::vector<int>& widths, int space) {
  if (!row.pieces.empty() && word.space_before) {
    const bool emphasised = row.pieces.back().emphasised && word.pieces.front().emphasised;
    if (emphasised) row.pieces.push_back({" ", true, row.width, space});
    row.width += space;
  }
  for (std::size_t p = 0; p < word.pieces.size(); ++p) {
    row.pieces.push_back(
        {std::string(word.pieces[p].text), word.pieces[p].emphasised, row.width, widths[p]});
    row.width += widths[p];
  }
}

// The rows the lines take at `text_size`, each at most `room` pixels wide.
std::vector<BarRow> rows_at(const std::vector<std::vector<Word>>& lines, int text_size, int room,
                            const MeasureText& measure) {
  const int space = measure(" ", text_size);
  std::vector<BarRow> rows;
  std::vector<int> widths;
  for (const std::vector<Word>& words : lines) {
    BarRow row;
    for (const Word& word : words) {
      widths.clear();
      int width = 0;
      for (const Span& piece : word.pieces) {
        widths.push_back(measure(piece.text, text_size));
        width += widths.back();
      }
      const int gap = word.space_before ? space : 0;
      if (!row.pieces.empty() && row.width + gap + width > room) {
        rows.push_back(std::move(row));
        row = {};
      }
      append(row, word, widths, space);
    }
    if (!row.pieces.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

BarRows set_bar_rows(const std::vector<std::string>& lines, int width, int height,
                     const MeasureText& measure, int smallest_text_size) {
  std::vector<std::vector<Word>> words;
  for (const std::string& line : lines) words.push_back(words_of(line));
  BarRows set;
  const int smallest = std::max(ega::kBarSmallestText, smallest_text_size);
  set.text_size = std::max(ega::bar_text_size(width), smallest_text_size);
  while (true) {
    const int margin = set.text_size;
    set.rows = rows_at(words, set.text_size, width - 2 * margin, measure);
    set.row_height = ega::bar_row_height(set.text_size);
    const int needed = static_cast<int>(set.rows.size()) * set.row_height;
    if (needed <= height || set.text_size <= smallest) return set;
    set.text_size = std::max(smallest, static_cast<int>(set.text_size * kTextStep));
  }
}

}  // namespace subtitles
