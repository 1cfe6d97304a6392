// The subtitle files: the lessons' captions in one language, as a teacher would say them, one
// section a place of each lesson of the series. Read from text in memory (the host reads the
// file), so that every host uses the same reader.
//
// Format (UTF-8 text, lines ending in LF or CR LF):
//   # a comment            ignored, as are blank lines
//   [dissolve: stage 5]    a place, named as place_name() names it: each place of every lesson
//   4) Dissolving          once. Under it the place's subtitle lines, in order, at least one;
//   ... *taken up*         the bar wraps long lines itself. Text between two '*' is emphasised,
//                          as the lessons highlight words in white on red.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "subtitles/places.h"

namespace subtitles {

inline constexpr std::size_t kMaxSubtitleFileBytes = 64 * 1024;
inline constexpr char kEmphasisMark = '*';

struct Subtitles {
  std::vector<std::vector<std::string>> lines;  // place_count() of them, by place_index

  // The lines of a place; none for kNone.
  const std::vector<std::string>& of(Place place) const;
};

// Reads a subtitle file's text. Nothing, with `error` set ("line 12: unknown place [cells: x]..."),
// when it breaks the format: text before the first place, an unknown or repeated place, a place
// missing or without lines, an unpaired '*', bytes that are not UTF-8, or more than
// kMaxSubtitleFileBytes.
std::optional<Subtitles> read_subtitles(std::string_view text, std::string& error);

// True for a language name as the subtitle files are named: two or three lower-case letters,
// then perhaps '-' and two to eight letters or digits ("en", "pt-BR"), so that a name never
// reaches outside the subtitles' folder.
bool is_language_name(std::string_view name);

// A piece of a subtitle line, plain or emphasised, without its marks.
struct Span {
  std::string_view text;
  bool emphasised = false;
};

// The pieces of a line in order; empty pieces are left out. NOTE: the line's marks must pair,
// as read_subtitles ensures.
std::vector<Span> split_emphasis(std::string_view line);

}  // namespace subtitles
