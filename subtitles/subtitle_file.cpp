// The subtitle file reader; the format is described in subtitle_file.h.
#include "subtitles/subtitle_file.h"

#include <algorithm>
#include <cstdint>

namespace subtitles {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // U+FEFF in UTF-8

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most
// U+10FFFF).
bool is_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    int follow = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if ((lead & 0xE0) == 0xC0) {
      follow = 1;
      code = lead & 0x1Fu;
      least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      follow = 2;
      code = lead & 0x0Fu;
      least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      follow = 3;
      code = lead & 0x07u;
      least = 0x10000;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(follow) >= text.size()) return false;  // cut short
    for (int k = 1; k <= follow; ++k) {
      const auto byte = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
      if ((byte & 0xC0) != 0x80) return false;
      code = (code << 6) | (byte & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(follow) + 1;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// What the places of a lesson are called, for the message on a name that is none of them.
std::string names_of_places(std::string_view name) {
  const std::size_t colon = name.find(':');
  const std::string_view lesson = trim(name.substr(0, colon));
  std::string names;
  for (int n = 0; n < place_count(); ++n) {
    const std::string_view place = place_name(place_at(n));
    if (colon == std::string_view::npos || place.substr(0, place.find(':')) != lesson) continue;
    names += names.empty() ? "; the places of " + std::string(lesson) + " are [" : ", [";
    names += place;
    names += ']';
  }
  if (!names.empty()) return names;
  std::string lessons_named;
  for (const lesson::Lesson* lesson_of_series : lessons()) {
    lessons_named += lessons_named.empty() ? "" : ", ";
    lessons_named += lesson_of_series->name;
  }
  return "; a place is named after its lesson (" + lessons_named + "), such as [dissolve: stage 1]";
}

}  // namespace

const std::vector<std::string>& Subtitles::of(Place place) const {
  static const std::vector<std::string> kNoLines;
  if (place == Place::kNone || place_index(place) >= static_cast<int>(lines.size()))
    return kNoLines;
  return lines[static_cast<std::size_t>(place_index(place))];
}

std::optional<Subtitles> read_subtitles(std::string_view text, std::string& error) {
  if (text.size() > kMaxSubtitleFileBytes) {
    error = "longer than " + std::to_string(kMaxSubtitleFileBytes) + " bytes";
    return std::nullopt;
  }
  if (!is_utf8(text)) {
    error = "not UTF-8 text";
    return std::nullopt;
  }
  // The byte-order mark that some editors put at the start of UTF-8 text says nothing here.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  Subtitles subtitles;
  subtitles.lines.resize(static_cast<std::size_t>(place_count()));
  std::vector<bool> seen(subtitles.lines.size(), false);
  std::optional<Place> current;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = trim(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    const std::string at = "line " + std::to_string(number) + ": ";
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      const std::string_view name = trim(line.substr(1, line.size() - 2));
      current = place_named(name);
      if (!current) {
        error = at + "unknown place [" + std::string(name) + "]" + names_of_places(name);
        return std::nullopt;
      }
      const auto once = static_cast<std::size_t>(place_index(*current));
      if (seen[once]) {
        error = at + "[" + std::string(name) + "] again; each place has one section";
        return std::nullopt;
      }
      seen[once] = true;
      continue;
    }
    if (!current) {
      error = at + "a subtitle line before the first [place]";
      return std::nullopt;
    }
    if (std::count(line.begin(), line.end(), kEmphasisMark) % 2 != 0) {
      error = at + "an unpaired '*' (emphasis is marked *like this*)";
      return std::nullopt;
    }
    subtitles.lines[static_cast<std::size_t>(place_index(*current))].emplace_back(line);
  }
  for (int n = 0; n < place_count(); ++n) {
    const std::string name(place_name(place_at(n)));
    if (!seen[static_cast<std::size_t>(n)]) {
      error = "no section [" + name + "]; every place of the lessons needs its subtitle";
      return std::nullopt;
    }
    if (subtitles.lines[static_cast<std::size_t>(n)].empty()) {
      error = "[" + name + "] has no lines";
      return std::nullopt;
    }
  }
  return subtitles;
}

std::vector<Span> split_emphasis(std::string_view line) {
  std::vector<Span> spans;
  bool emphasised = false;
  while (true) {
    const std::size_t mark = line.find(kEmphasisMark);
    const std::string_view piece = line.substr(0, mark);
    if (!piece.empty()) spans.push_back({piece, emphasised});
    if (mark == std::string_view::npos) break;
    line.remove_prefix(mark + 1);
    emphasised = !emphasised;
  }
  return spans;
}

bool is_language_name(std::string_view name) {
  const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  const auto letter_or_digit = [&lower](char c) {
    return lower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  std::size_t i = 0;
  while (i < name.size() && lower(name[i])) ++i;
  if (i < 2 || i > 3) return false;
  if (i == name.size()) return true;
  if (name[i] != '-') return false;
  const std::string_view region = name.substr(i + 1);
  if (region.size() < 2 || region.size() > 8) return false;
  return std::all_of(region.begin(), region.end(), letter_or_digit);
}

}  // namespace subtitles
