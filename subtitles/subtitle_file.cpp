// The subtitle file reader; the format is described in subtitle_file.h.
#include "subtitles/subtitle_file.h"

#include <algorithm>
#include <cstdint>

namespace subtitles {
namespace {

// Turns the bytes of a subtitle file into lines of text kept under full place names, or refuses
// the whole file at the first fault with a message in `error`. Both readers first gather the
// places their file must cover from the registry in places.cpp, then hand them to read_sections,
// which checks the encoding, walks the lines and lastly looks for places left out. A lesson added
// at run time must therefore be registered before its file is read. Stored lines keep their '*'
// marks; split_emphasis takes them apart later and relies on the pairing checked here.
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
      // The smallest code point that needs this many bytes. The bytes C1 BF decode to 0x7F, below
      // 0x80, so line's later check refuses them as overlong.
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
    // i + follow is the index of the sequence's last byte, so it must lie inside the text: E4 B8
    // alone gives 0 + 2 >= 2 and is refused before the loop could read past the end.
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

// Dropping '\r' makes lines that end in CR LF read the same as those that end in LF. The result is
// a view into `text`.
std::string_view trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The places that a file gives and how its sections name them: the series' file names the
// compiled lessons' places in full, a lesson folder's file its lesson's without the lesson's name.
struct FileOf {
  std::vector<Place> places;  // every place the file must give, in order
  std::string prefix;         // what a section's name lacks of its place's: "" or "NAME: "
  std::string lessons;        // "the lessons" or "the lesson", for the messages
};

FileOf series_file() {
  FileOf file{{}, "", "the lessons"};
  for (int n = 0; n < place_count(); ++n) {
    // Lessons added at run time are passed over, so adding one never makes the series' file
    // incomplete.
    if (is_compiled(place_at(n))) file.places.push_back(place_at(n));
  }
  return file;
}

FileOf lesson_file(std::string_view lesson) {
  FileOf file{{}, std::string(lesson) + ": ", "the lesson"};
  for (int n = 0; n < place_count(); ++n) {
    if (lesson_of(place_at(n)) == lesson) file.places.push_back(place_at(n));
  }
  return file;
}

// A place's name as the file's sections write it.
std::string_view section_name(const FileOf& file, Place place) {
  // Every place in `file` was chosen by its lesson, so its name begins with the prefix: "cells:
  // stage 3" less the 7 characters of "cells: " gives "stage 3". A place of another lesson must
  // not be passed.
  return place_name(place).substr(file.prefix.size());
}

// What the places of a lesson are called, for the message on a name that is none of them.
std::string names_of_places(const FileOf& file, std::string_view name) {
  if (!file.prefix.empty()) {
    std::string names;
    for (const Place place : file.places) {
      names += names.empty() ? "; the places of the lesson are [" : ", [";
      names += section_name(file, place);
      names += ']';
    }
    return names;
  }
  // Without a colon the whole name is taken, the loop below matches nothing, and the message falls
  // back to naming the lessons.
  const std::size_t colon = name.find(':');
  const std::string_view lesson = trim(name.substr(0, colon));
  std::string names;
  for (const Place place : file.places) {
    if (colon == std::string_view::npos || lesson_of(place) != lesson) continue;
    names += names.empty() ? "; the places of " + std::string(lesson) + " are [" : ", [";
    names += place_name(place);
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

// Reads the sections of a subtitle file for the places of `file`.
std::optional<Subtitles> read_sections(std::string_view text, const FileOf& file,
                                       std::string& error) {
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
  std::vector<std::string>* current = nullptr;
  int number = 0;
  while (!text.empty()) {
    // A last line without a newline makes find return npos; the two min calls then take the rest
    // of the text and leave it empty, which ends the loop.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = trim(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    // Counted before blank lines and '#' lines are skipped, so that the number agrees with an
    // editor's.
    ++number;
    const std::string at = "line " + std::to_string(number) + ": ";
    if (line.empty() || line.front() == '#') continue;
    // A lone "[" fails the test on its back, so the line has at least two characters here and
    // size() - 2 cannot wrap round.
    if (line.front() == '[' && line.back() == ']') {
      const std::string_view name = trim(line.substr(1, line.size() - 2));
      // place_named searches the places of all lessons, so the name must also be among this file's
      // own.
      const std::optional<Place> place = place_named(file.prefix + std::string(name));
      if (!place ||
          std::find(file.places.begin(), file.places.end(), *place) == file.places.end()) {
        error = at + "unknown place [" + std::string(name) + "]" + names_of_places(file, name);
        return std::nullopt;
      }
      const auto [section, added] = subtitles.lines.try_emplace(std::string(place_name(*place)));
      if (!added) {
        error = at + "[" + std::string(name) + "] again; each place has one section";
        return std::nullopt;
      }
      current = &section->second;
      continue;
    }
    if (current == nullptr) {
      error = at + "a subtitle line before the first [place]";
      return std::nullopt;
    }
    // Checked line by line, so emphasis cannot run on from one line to the next.
    if (std::count(line.begin(), line.end(), kEmphasisMark) % 2 != 0) {
      error = at + "an unpaired '*' (emphasis is marked *like this*)";
      return std::nullopt;
    }
    current->emplace_back(line);
  }
  // Done after the whole text is read, so sections may stand in any order; the first gap in place
  // order is the one reported.
  for (const Place place : file.places) {
    const std::string name(section_name(file, place));
    const auto section = subtitles.lines.find(place_name(place));
    if (section == subtitles.lines.end()) {
      error = "no section [" + name + "]; every place of " + file.lessons + " needs its subtitle";
      return std::nullopt;
    }
    if (section->second.empty()) {
      error = "[" + name + "] has no lines";
      return std::nullopt;
    }
  }
  return subtitles;
}

}  // namespace

const std::vector<std::string>& Subtitles::of(Place place) const {
  // Static, so that the reference returned for a place without lines outlives the call.
  static const std::vector<std::string> kNoLines;
  const auto found = lines.find(place_name(place));
  return place == Place::kNone || found == lines.end() ? kNoLines : found->second;
}

std::optional<Subtitles> read_subtitles(std::string_view text, std::string& error) {
  return read_sections(text, series_file(), error);
}

bool read_lesson_subtitles(std::string_view text, std::string_view lesson, Subtitles& subtitles,
                           std::string& error) {
  const FileOf file = lesson_file(lesson);
  if (lesson.empty() || file.places.empty()) {
    error = "no lesson '" + std::string(lesson) + "' has places to give subtitles";
    return false;
  }
  // Read into a value of its own, so a faulty file leaves the caller's subtitles as they were.
  std::optional<Subtitles> read = read_sections(text, file, error);
  if (!read) return false;
  // The old sections must go first, as merge keeps an entry whose key is already there. The prefix
  // ends in ": ", so replacing "cells" leaves a lesson "cells2" alone.
  std::erase_if(subtitles.lines,
                [&file](const auto& section) { return section.first.starts_with(file.prefix); });
  subtitles.lines.merge(read->lines);
  return true;
}

// The spans are views into `line`, which must outlive them. "a *b* c" gives "a " plain, "b"
// emphasised and " c" plain; "**" gives no span, yet still switches the emphasis twice.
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

// Checks the form only: two or three lower-case letters, then optionally a hyphen and 2 to 8
// letters or digits. "en" and "zh-Hans" pass; "EN" and "en-" do not.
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
  // A second hyphen fails here: "zh-Hans-CN" leaves "Hans-CN", whose length is allowed but whose
  // '-' is not.
  return std::all_of(region.begin(), region.end(), letter_or_digit);
}

}  // namespace subtitles
