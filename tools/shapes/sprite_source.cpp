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
#include <fstream>
#include <map>
#include <sstream>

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

}  // namespace

bool read_sprite_source(const std::string& path, SpriteSource& sprite, std::string& error) {
  const std::string file_name = std::filesystem::path(path).filename().string();
  if (!split_file_name(file_name, sprite.number, sprite.name)) {
    error = path + ": the name is not NN-name.txt";
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  enum class Section { kNone, kLegend, kPicture } section = Section::kNone;
  std::map<char, int> colours;
  std::vector<std::string> rows;
  bool anchored = false;
  std::string line;
  int line_number = 0;
  auto fail = [&](const std::string& problem) {
    error = path + ": line " + std::to_string(line_number) + ": " + problem;
    return false;
  };
  while (std::getline(in, line)) {
    ++line_number;
    line = trim_right(line);
    if (line.starts_with("#")) continue;
    if (section != Section::kPicture && line.empty()) continue;
    if (line == "legend") {
      section = Section::kLegend;
    } else if (line == "picture") {
      section = Section::kPicture;
    } else if (section != Section::kPicture && line.starts_with("anchor ")) {
      const std::string value = line.substr(7);
      const std::size_t comma = value.find(',');
      if (comma == std::string::npos ||
          !parse_int(std::string_view(value).substr(0, comma), sprite.anchor_x) ||
          !parse_int(std::string_view(value).substr(comma + 1), sprite.anchor_y)) {
        return fail("the anchor is not X,Y");
      }
      anchored = true;
    } else if (section == Section::kLegend) {
      std::istringstream fields(line);
      std::string symbol;
      int colour = -1;
      fields >> symbol >> colour;
      if (symbol.size() != 1 || symbol == "#" || !fields || colour < 0 || colour > 15) {
        return fail("a legend line is a character and a colour number 0..15");
      }
      if (colours.contains(symbol[0])) return fail("'" + symbol + "' is in the legend twice");
      colours[symbol[0]] = colour;
    } else if (section == Section::kPicture) {
      if (line.empty()) break;
      rows.push_back(line);
    } else {
      return fail("expected \"legend\", \"anchor X,Y\" or \"picture\"");
    }
  }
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
      const auto colour = colours.find(symbol);
      if (colour == colours.end()) {
        error = path + ": picture row " + std::to_string(y + 1) + ": '" + symbol +
                "' is not in the legend";
        return false;
      }
      sprite.pixels.push_back(static_cast<std::uint8_t>(colour->second));
    }
  }
  if (!anchored) {
    sprite.anchor_x = sprite.width / 2;
    sprite.anchor_y = sprite.height / 2;
  } else if (sprite.anchor_x < 0 || sprite.anchor_y < 0 || sprite.anchor_x >= sprite.width ||
             sprite.anchor_y >= sprite.height) {
    error = path + ": the anchor " + std::to_string(sprite.anchor_x) + "," +
            std::to_string(sprite.anchor_y) + " is not a pixel of the picture";
    return false;
  }
  return true;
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
