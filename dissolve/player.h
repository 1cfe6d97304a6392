// The frame player: plays a run of scenes of the scene table as a page-flipped animation inside
// the drawn beaker, with the captions of a caption stage on the first two frames, and the
// pieces of a frame on their own so that other tools draw scenes exactly as the program does.
#pragma once

#include <cstdint>

#include "dissolve/texts.h"
#include "platform/short_text.h"

namespace dissolve {

// Selects the captions of a run: 1 to 7 a stage of the caption table, 0 (or any other value)
// none.
using CaptionStage = std::int16_t;

// The energy indicator: runs starting at kFirstIndicatorScene or later draw entry
// kIndicatorEntry of every scene as a plain copy, then entry kIndicatorFillEntry, whose sprite
// has a closed white outline round its pixel (kIndicatorFillOffset, kIndicatorFillOffset) that
// is filled red from there.
inline constexpr std::int16_t kFirstIndicatorScene = 32;
inline constexpr int kIndicatorEntry = 27;
inline constexpr int kIndicatorFillEntry = 28;
inline constexpr int kIndicatorFillOffset = 2;

// The legend of stage 1: a sprite as a plain copy at a screen position, its name below it in
// white on black at scale 1 (its 16 rows from name_y down).
struct LegendRow {
  int sprite;
  std::int16_t image_x, image_y;
  ShortText name;
  std::int16_t name_x, name_y;
};

// clang-format off
inline constexpr LegendRow kLegend[] = {
    // sprite  image at    name            name at
    {2,        580, 145,   kChlorideIon,   580, 190},
    {3,        590, 222,   kSodiumIon,     580, 248},
    {5,        590, 280,   kWaterMolecule, 580, 300},
};
// clang-format on

// The page the next frame is drawn on, and the page shown meanwhile; always 0 and 1 in some
// order. The script sets them once; every frame swaps them.
extern std::uint8_t active_page;
extern std::uint8_t visual_page;

// Plays scenes first to last, one frame each: draws on active_page while visual_page is shown,
// clears the box (x1, y1)-(x2, y2) before every frame, pauses delay_unit x 5 ms after it, and
// swaps the pages. Ends with the page drawn last both active and shown (first > last: the shown
// page becomes active too). Leaves the full-screen viewport, write mode 2 and colour 11.
void play_frames(std::int16_t first, std::int16_t last, std::int16_t delay_unit, std::int16_t x1,
                 std::int16_t y1, std::int16_t x2, std::int16_t y2, CaptionStage stage);

// Draws the captions of `stage` on the active page; nothing for a value outside 1..7.
void draw_caption(CaptionStage stage);

// Clears the box (x1, y1)-(x2, y2) on the active page and restores the full-screen viewport.
void clear_animation_box(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

// Draws every placement of scene s (1 to 60) with XOR, up to its first empty entry; an entry
// naming no loaded sprite is skipped. NOTE: expects the full-screen viewport.
void draw_scene_sprites(int s);

// Draws the energy indicator from entries 27 and 28 of scene s as plain copies and fills the
// inside of entry 28's sprite red; only entries that are filled and name loaded sprites are
// drawn, and the fill only with entry 28.
void draw_indicator(int s);

// Draws the beaker outline in white and its water line in light cyan, in write mode 2, so that
// drawing it over itself leaves it unchanged.
void draw_beaker();

}  // namespace dissolve
