// The subtitle files: the lessons' captions in one language, as a teacher would say them, one
// section a place. The series' file (data/subtitles/LANG.txt) holds the places of the compiled
// lessons; a lesson folder's own file (lessons/NAME/subtitles/LANG.txt) the places of that
// lesson alone. Read from text in memory (the host reads the file), so that every host uses the
// same reader.
//
// Format (UTF-8 text, lines ending in LF or CR LF):
//   # a comment            ignored, as are blank lines
//   [dissolve: stage 5]    a place, named as place_name() names it, or in a lesson folder's
//   4) Dissolving          file without its lesson's name ("[stage 5]"): each place of the
//   ... *taken up*         lessons the file is for once. Under it the place's subtitle lines, in
//                          order, at least one; the bar wraps long lines itself. Text between
//                          two '*' is emphasised, as the lessons highlight words in white on red.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "subtitles/places.h"

namespace subtitles {

inline constexpr std::size_t kMaxSubtitleFileBytes = 64 * 1024;
inline constexpr char kEmphasisMark = '*';

struct Subtitles {
  // The lines of each place, by its name, so that they stay right when places are renumbered.
  std::map<std::string, std::vector<std::string>, std::less<>> lines;

  // The lines of a place; none for kNone, or for a place these subtitles have nothing for.
  const std::vector<std::string>& of(Place place) const;
};

// Reads the series' subtitle file, of every place of the compiled lessons. Nothing, with `error`
// set ("line 12: unknown place [cells: x]..."), when it breaks the format: text before the first
// place, an unknown or repeated place (or one of a lesson added at run time, whose subtitles are
// in its own folder), a place missing or without lines, an unpaired '*', bytes that are not
// UTF-8, or more than kMaxSubtitleFileBytes.
std::optional<Subtitles> read_subtitles(std::string_view text, std::string& error);

// Reads a lesson folder's subtitle file, of every place of the lesson `lesson` (added by
// add_lesson) under names without the lesson's ("[stage 3]"), into `subtitles` in place of any
// lines of that lesson it held. False, with `error` set as read_subtitles sets it and
// `subtitles` unchanged, when it breaks the format or no lesson of that name was added.
bool read_lesson_subtitles(std::string_view text, std::string_view lesson, Subtitles& subtitles,
                           std::string& error);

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
