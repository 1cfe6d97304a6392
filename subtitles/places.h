// Where the lesson stands, read off the screen: which of its caption stages the page on view
// carries, found by comparing the caption pixels with what the lesson's own texts and glyph
// table draw there. Plain C++ on pages of colour numbers: no window, no files, no system calls,
// so that every host of the machine (the window, the browser page) uses the same code.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/display.h"

namespace subtitles {

// The lesson's places, in the order the lesson reaches them: the title screen, the caption
// stages 1 to 7 of the frame player, and the conclusion line standing over stage 6's captions.
enum class Place : std::uint8_t {
  kNone,  // no caption of the lesson on view (another program, text mode, a blank screen)
  kTitle,
  kStage1,
  kStage2,
  kStage3,
  kStage4,
  kStage5,
  kStage6,
  kConclusion,
  kStage7,
};

inline constexpr int kPlaceCount = 9;  // the places but kNone

// Place number n (0 to kPlaceCount - 1) in the lesson's order, and back.
constexpr Place place_at(int n) {
  return static_cast<Place>(n + 1);
}
constexpr int place_index(Place place) {
  return static_cast<int>(place) - 1;
}

// The name that the subtitle files give a place: "title", "stage 1" ... "stage 7",
// "conclusion"; empty for kNone.
std::string_view place_name(Place place);
// The place of that name, if one has it.
std::optional<Place> place_named(std::string_view name);

// A display page: 640 x 350 colour numbers (0 to 15), row by row.
using Page = std::span<const std::uint8_t>;

// The place that the page on view shows. A place is on view when every caption text its stage
// draws stands on the page pixel for pixel; of those, the one the lesson reaches last wins, as
// later stages leave earlier captions in place. `hidden` is the other page: while the page on
// view shows stage 6, a conclusion line on the hidden page counts, because the lesson flashes
// that line by flipping between a page with it and one without. A page of the wrong size shows
// nothing.
Place place_on_screen(Page visible, Page hidden);

// The place that a display shows: the page on view and the other one; none in text mode.
Place place_on_display(const ega::DisplayMemory& memory);

}  // namespace subtitles
