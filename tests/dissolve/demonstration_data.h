// A small stand-in for the demonstration's data files, enough for the whole script: seven
// sprites and scenes 1 to 57, those from 32 on with the 28 entries that the indicator needs.
#pragma once

#include <string>

// A sprite record: a solid square of one colour.
inline std::string square_sprite(int size, char colour) {
  std::string record = {static_cast<char>(size - 1), static_cast<char>(size - 1)};
  record.append(static_cast<std::size_t>(size * size), colour);
  return record;
}

// A sprite record: a white outline around black, which the indicator's fill paints red.
inline std::string outline_sprite(int size) {
  std::string record = {static_cast<char>(size - 1), static_cast<char>(size - 1)};
  for (int x = 0; x < size; ++x)
    for (int y = 0; y < size; ++y)
      record += (x == 0 || y == 0 || x == size - 1 || y == size - 1) ? '\x0f' : '\0';
  return record;
}

// Five squares, then the indicator's gauge (6) and its outlined level (7).
inline std::string demonstration_sprites() {
  return square_sprite(4, 9) + square_sprite(3, 2) + square_sprite(3, 3) + square_sprite(4, 6) +
         square_sprite(3, 5) + square_sprite(6, 14) + outline_sprite(7);
}

// Every scene moves two squares across the beaker; from scene 32 on, 24 more placements and
// the indicator's gauge and level in entries 27 and 28.
inline std::string demonstration_scenes() {
  std::string text;
  for (int s = 1; s <= 57; ++s) {
    const int x = 60 + 8 * s;
    text += std::to_string(x) + " 250 1 " + std::to_string(x + 10) + " 260 5 ";
    if (s >= 32) {
      for (int e = 3; e <= 26; ++e) text += std::to_string(60 + 15 * e) + " 300 2 ";
      text += "400 200 6 450 200 7 ";
    }
    text += "\r\n";
  }
  return text;
}
