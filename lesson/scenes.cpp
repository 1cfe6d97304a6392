// Loading the scene table from the scene file with the runtime's text reader, exactly step by
// step as the reader's end tests, integer reads and line skips work, so that a file is read the
// same way however it is laid out.
//
// The scene file "shapes.tex": a text of lines, each ended by CR LF (0x0D 0x0A). Line k is
// scene k; at most 60 lines are read and nothing after the 60th is looked at.
//
//   line   := { space* integer sep space* integer sep space* integer sep } CR LF
//   group  := x y sprite       (the three integers of one placement, in this order)
//   sep    := exactly one byte 0x00..0x20 other than CR (a space, usually)
//   integer:= ["+" | "-"] decimal digits, or "$" hexadecimal digits; the entry keeps the low
//             16 bits of its 32-bit value
//
// The end of a line is tested only before a group, right after the separator of the previous
// integer: CR LF must follow that separator directly. A CR taken as the separator (no space
// after the last integer), or a second space before it, joins the next line to the same scene;
// a file of LF-only lines is one scene. An empty line is a scene without entries; the last line
// may lack its CR LF; a byte 0x1A where a line or group would begin ends the file. A run that is
// no integer (a comma or letter joined to a number, a lone sign) is runtime error 106. Groups
// beyond the 35th of a scene are read and dropped.
#include "lesson/scenes.h"

#include <cassert>

#include "platform/runtime/console.h"

namespace lesson {

SceneTable scene_table;
std::int16_t scene_count = 0;

SceneEntry& scene_entry(int s, int e) {
  return scene_table[s - 1][e - 1];
}

void reset_scenes() {
  for (Scene& scene : scene_table) {
    for (SceneEntry& entry : scene) {
      entry.state = kEmptyEntry;
      entry.sprite = kEmptyEntry;
    }
  }
  scene_count = 0;
}

// Reads one integer and the separator byte after it, which is thrown away.
static std::int16_t read_field(TextFile& file) {
  const std::int32_t value = read_integer(file);
  read_character(file);
  return static_cast<std::int16_t>(value);  // the low 16 bits
}

void load_scenes(const char* file_name) {
  TextFile file = open_text(file_name);
  while (!at_end_of_file(file) && scene_count < kSceneCount) {
    ++scene_count;
    const int s = scene_count;
    int e = 1;
    while (!at_end_of_file(file) && !at_end_of_line(file)) {
      SceneEntry group{};
      group.x = read_field(file);
      group.y = read_field(file);
      group.sprite = read_field(file);
      group.state = kFilledEntry;
      if (e <= kSceneEntries) scene_entry(s, e++) = group;
    }
    skip_line(file);
  }
  close_text(file);
}

}  // namespace lesson
