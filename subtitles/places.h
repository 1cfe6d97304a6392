// Where the lesson on view stands, read off the screen: which place of which lesson of the
// series the page on view carries, found by comparing the caption pixels with what the lessons'
// own tables, texts and glyph tables draw there. Plain C++ on pages of colour numbers: no window,
// no files, no system calls, so that every host of the machine (the window, the browser page)
// uses the same code.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "lesson/lesson.h"
#include "platform/machine/display.h"

namespace subtitles {

// A place of a lesson: its title screen, one of its caption stages, or its conclusion line
// while it stands. The places are numbered from 1 through the lessons in order, the compiled
// one first (dissolve), then those added at run time (add_lesson: the lesson folders, cells and
// balance among them) in the order they were added; each lesson's places in the order it reaches
// them: the title, then its caption stages as its runs first show them, the conclusion right after
// the first run it is written before. kNone is no place. NOTE: adding a lesson of a name that is
// there already may renumber the places after it; a host keeps a place's name, not its number,
// across one.
enum class Place : std::uint16_t { kNone = 0 };

// The compiled lessons whose captions are followed, in the series' order: dissolve, whose
// tables are the program's.
std::span<const lesson::Lesson* const> lessons();

// What add_lesson did with a lesson's places.
enum class Added {
  kAdded,      // its places follow all the others
  kUnchanged,  // a lesson of its name with the same places was there: nothing changed
  kReplaced,   // a lesson of its name had other places (an edited table): those are gone, and the
               // new ones follow all the others
  kNameTaken,  // the name of a compiled lesson: refused, nothing changed
  kNoName,     // a lesson without a name: refused, nothing changed
};

// Adds the places of a lesson table made at run time (a lesson folder's, by
// lesson::folder_lesson), named "NAME: title", "NAME: stage N", "NAME: conclusion" after the
// table's name. What the places need of the table (texts, positions, colours and the glyphs of
// their characters) is copied: the table need not outlive the call. Not for several threads at
// once; the window and the page each add their lessons on their one thread.
Added add_lesson(const lesson::Lesson& lesson);

// How many places the lessons have together.
int place_count();

// Place number n (0 to place_count() - 1) in the series' order, and back.
constexpr Place place_at(int n) {
  return static_cast<Place>(n + 1);
}
constexpr int place_index(Place place) {
  return static_cast<int>(place) - 1;
}

// The name that the subtitle files give a place, its lesson's name first: "dissolve: title",
// "cells: stage 3", "balance: conclusion"; empty for kNone.
std::string_view place_name(Place place);
// The place of that name, if one has it.
std::optional<Place> place_named(std::string_view name);
// The name of the lesson a place belongs to ("cells" of "cells: stage 3"); empty for kNone.
std::string_view lesson_of(Place place);
// True when the place belongs to a compiled lesson, not one added at run time.
bool is_compiled(Place place);

// A display page: 640 x 350 colour numbers (0 to 15), row by row.
using Page = std::span<const std::uint8_t>;

// The place that the page on view shows. A place is on view when every caption text it draws
// (with the legend's names and the title's characters) stands on the page pixel for pixel; of a
// lesson's places on view, the one it reaches last wins, as later stages leave earlier captions
// in place. `hidden` is the other page: while the page on view shows a stage that the conclusion
// line is written over, that line on the hidden page counts, because the lesson flashes it by
// flipping between a page with it and one without. A page of the wrong size shows nothing.
Place place_on_screen(Page visible, Page hidden);

// The place that a display shows: the page on view and the other one; none in text mode.
Place place_on_display(const ega::DisplayMemory& memory);

}  // namespace subtitles
