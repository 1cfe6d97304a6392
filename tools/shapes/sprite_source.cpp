// Reading the sprite pictures of data/sprites.
//
// A picture file is text, in three parts:
//   - comment lines starting with "#", anywhere: what the sprite shows and why;
//   - "legend", then one line a character: the character, its colour number 0..15 and a note,
//     for example "g 10  light green: the body"; several characters may share a colour;
//   - an optional line "anchor X,Y": the pixel that the story places at an actor's position
//     (the middle of the picture when absent);
//   - "picture", then the rows of the sprite, top to bottom, one character a pixel, all rows of
//     one length, at most 256 rows of at most 256 pixels.
#include "tools/shapes/sprite_source.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <string_view>

#include "lesson/text_file.h"
#include "tools/shapes/messages.h"

namespace shapes {
namespace {

std::string trim_right(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) {
    text.pop_back();
  }
  return text;
}

bool parse_int(std::string_view text, int& value) {
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  return problem == std::errc{} && end == text.data() + text.size();
}

// The whole number that `text` starts with, perhaps signed, whatever follows it (as a stream's
// >> reads one); false when it starts with none.
bool parse_leading_int(std::string_view text, int& value) {
  const bool plus = text.starts_with('+');
  const char* first = text.data() + (plus ? 1 : 0);
  if (plus && text.size() > 1 && text[1] == '-') return false;
  return std::from_chars(first, text.data() + text.size(), value).ec == std::errc{};
}

// "NN-name.txt" gives number NN and name "name".
bool split_file_name(const std::string& file_name, int& number, std::string& name) {
  const std::size_t dash = file_name.find('-');
  if (dash == std::string::npos || file_name.size() < 4 ||
      file_name.substr(file_name.size() - 4) != ".txt") {
    return false;
  }
  name = file_name.substr(dash + 1, file_name.size() - 4 - dash - 1);
  return !name.empty() && parse_int(std::string_view(file_name).substr(0, dash), number) &&
         number >= 1;
}

enum class Section { kNone, kLegend, kPicture };

// What the lines of a picture file give, before the picture is checked and turned into pixels.
struct PictureText {
  Section section = Section::kNone;
  std::map<char, int> colours;
  std::vector<std::string> rows;
  bool anchored = false;
};

// Each keyword line's reader: the words after the keyword in `rest`; false with `problem` set.
using KeywordReader = bool (*)(std::string_view rest, PictureText& text, SpriteSource& sprite,
                               std::string& problem);

bool start_legend(std::string_view, PictureText& text, SpriteSource&, std::string&) {
  text.section = Section::kLegend;
  return true;
}

bool start_picture(std::string_view, PictureText& text, SpriteSource&, std::string&) {
  text.section = Section::kPicture;
  return true;
}

bool read_anchor(std::string_view rest, PictureText& text, SpriteSource& sprite,
                 std::string& problem) {
  const std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos || !parse_int(rest.substr(0, comma), sprite.anchor_x) ||
      !parse_int(rest.substr(comma + 1), sprite.anchor_y)) {
    problem = "the anchor is not X,Y";
    return false;
  }
  text.anchored = true;
  return true;
}

// The keywords of a picture file. "anchor" takes a value and is a keyword only before the
// picture, whose rows may hold any character; "legend" and "picture" stand alone.
constexpr struct {
  std::string_view keyword;
  bool takes_value;
  bool before_picture_only;
  KeywordReader read;
} kPictureKeywords[] = {
    {"legend", false, false, start_legend},
    {"picture", false, false, start_picture},
    {"anchor", true, true, read_anchor},
};

// The reader of a keyword line, with the rest of the line after the keyword; nullptr for a
// line that is no keyword line here.
KeywordReader keyword_line(const std::string& line, Section section, std::string_view& rest) {
  for (const auto& entry : kPictureKeywords) {
    if (entry.before_picture_only && section == Section::kPicture) continue;
    if (!entry.takes_value && line == entry.keyword) {
      rest = {};
      return entry.read;
    }
    if (entry.takes_value && line.starts_with(std::string(entry.keyword) + " ")) {
      rest = std::string_view(line).substr(entry.keyword.size() + 1);
      return entry.read;
    }
  }
  return nullptr;
}

// A legend line: a character and its colour number 0..15.
bool read_legend_line(const std::string& line, PictureText& text, std::string& problem) {
  const std::vector<std::string> fields = lesson::split_words(line);
  const std::string symbol = fields.empty() ? "" : fields[0];
  int colour = -1;
  if (fields.size() >= 2) parse_leading_int(fields[1], colour);
  if (symbol.size() != 1 || symbol == "#" || colour < 0 || colour > 15) {
    problem = "a legend line is a character and a colour number 0..15";
    return false;
  }
  if (text.colours.contains(symbol[0])) {
    problem = "'" + symbol + "' is in the legend twice";
    return false;
  }
  text.colours[symbol[0]] = colour;
  return true;
}

// Reads the lines of the file up to the end of the picture into `text`.
bool read_lines(std::string_view bytes, const std::string& path, PictureText& text,
                SpriteSource& sprite, std::string& error) {
  std::string_view raw;
  std::size_t at = 0;
  int line_number = 0;
  while (lesson::next_line(bytes, at, raw)) {
    ++line_number;
    const std::string line = trim_right(std::string(raw));
    if (line.starts_with("#")) continue;
    if (text.section != Section::kPicture && line.empty()) continue;
    std::string problem;
    std::string_view rest;
    bool fine = true;
    if (const KeywordReader read = keyword_line(line, text.section, rest)) {
      fine = read(rest, text, sprite, problem);
    } else if (text.section == Section::kLegend) {
      fine = read_legend_line(line, text, problem);
    } else if (text.section == Section::kPicture) {
      if (line.empty()) break;
      text.rows.push_back(line);
    } else {
      problem = "expected \"legend\", \"anchor X,Y\" or \"picture\"";
      fine = false;
    }
    if (!fine) {
      error = line_message(path, line_number, problem);
      return false;
    }
  }
  return true;
}

// Turns the rows of the picture into the sprite's pixels through the legend.
bool paint_pixels(const std::string& path, const PictureText& text, SpriteSource& sprite,
                  std::string& error) {
  const std::vector<std::string>& rows = text.rows;
  if (rows.empty()) {
    error = path + ": the picture has no rows";
    return false;
  }
  sprite.width = static_cast<int>(rows.front().size());
  sprite.height = static_cast<int>(rows.size());
  if (sprite.width > kMaxSpriteSide || sprite.height > kMaxSpriteSide) {
    error = path + ": the picture is " + std::to_string(sprite.width) + " x " +
            std::to_string(sprite.height) + " pixels, at most 256 x 256 fit the sprite file";
    return false;
  }
  sprite.pixels.clear();
  for (std::size_t y = 0; y < rows.size(); ++y) {
    if (static_cast<int>(rows[y].size()) != sprite.width) {
      error = path + ": picture row " + std::to_string(y + 1) + " is " +
              std::to_string(rows[y].size()) + " pixels wide, the first row " +
              std::to_string(sprite.width);
      return false;
    }
    for (const char symbol : rows[y]) {
      const auto colour = text.colours.find(symbol);
      if (colour == text.colours.end()) {
        error = path + ": picture row " + std::to_string(y + 1) + ": '" + symbol +
                "' is not in the legend";
        return false;
      }
      sprite.pixels.push_back(static_cast<std::uint8_t>(colour->second));
    }
  }
  return true;
}

// The anchor given, which must be a pixel of the picture, or else the picture's middle.
bool place_anchor(const std::string& path, const PictureText& text, SpriteSource& sprite,
                  std::string& error) {
  if (!text.anchored) {
    sprite.anchor_x = sprite.width / 2;
    sprite.anchor_y = sprite.height / 2;
    return true;
  }
  if (sprite.anchor_x >= 0 && sprite.anchor_y >= 0 && sprite.anchor_x < sprite.width &&
      sprite.anchor_y < sprite.height) {
    return true;
  }
  error = path + ": the anchor " + std::to_string(sprite.anchor_x) + "," +
          std::to_string(sprite.anchor_y) + " is not a pixel of the picture";
  return false;
}

}  // namespace

bool read_sprite_source(const std::string& path, SpriteSource& sprite, std::string& error) {
  const std::string file_name = std::filesystem::path(path).filename().string();
  if (!split_file_name(file_name, sprite.number, sprite.name)) {
    error = path + ": the name is not NN-name.txt";
    return false;
  }
  std::string bytes;
  if (!lesson::read_whole_file(path, bytes)) {
    error = path + ": cannot be read";
    return false;
  }
  PictureText text;
  return read_lines(bytes, path, text, sprite, error) && paint_pixels(path, text, sprite, error) &&
         place_anchor(path, text, sprite, error);
}

bool read_sprite_sources(const std::string& folder, std::vector<SpriteSource>& sprites,
                         std::string& error) {
  std::error_code problem;
  std::vector<std::string> paths;
  for (const auto& item : std::filesystem::directory_iterator(folder, problem)) {
    if (item.path().extension() == ".txt") paths.push_back(item.path().string());
  }
  if (problem) {
    error = folder + ": " + problem.message();
    return false;
  }
  sprites.clear();
  for (const std::string& path : paths) {
    SpriteSource sprite;
    if (!read_sprite_source(path, sprite, error)) return false;
    sprites.push_back(std::move(sprite));
  }
  std::sort(sprites.begin(), sprites.end(),
            [](const SpriteSource& a, const SpriteSource& b) { return a.number < b.number; });
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    if (sprites[i].number != static_cast<int>(i) + 1) {
      error = folder + ": sprite " + std::to_string(i + 1) + " is missing (found " +
              std::to_string(sprites[i].number) + "-" + sprites[i].name + ".txt)";
      return false;
    }
  }
  if (sprites.empty()) {
    error = folder + ": no sprite pictures (NN-name.txt)";
    return false;
  }
  return true;
}

const SpriteSource* find_sprite(const std::vector<SpriteSource>& sprites, const std::string& name) {
  for (const SpriteSource& sprite : sprites) {
    if (sprite.name == name) return &sprite;
  }
  return nullptr;
}

}  // namespace shapes
