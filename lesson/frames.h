// The pieces of a frame that every lesson's frame player draws, and the page pair they draw on:
// the animation box cleared, a scene's sprites by XOR, the energy indicator, the beaker; and the
// opening of the graphics mode that every lesson starts with.
#pragma once

#include <cstdint>

namespace lesson {

// Selects the captions of a run: a stage of the lesson's caption table, 0 (or any stage
// without an area) none.
using CaptionStage = std::int16_t;

// The energy indicator: entry kIndicatorEntry of a scene drawn as a plain copy, then entry
// kIndicatorFillEntry, whose sprite has a closed white outline round its pixel
// (kIndicatorFillOffset, kIndicatorFillOffset) that is filled red from there. The dissolution
// lesson draws it in its runs from scene kFirstIndicatorScene on.
inline constexpr std::int16_t kFirstIndicatorScene = 32;
inline constexpr int kIndicatorEntry = 27;
inline constexpr int kIndicatorFillEntry = 28;
inline constexpr int kIndicatorFillOffset = 2;

// The page the next frame is drawn on, and the page shown meanwhile; always 0 and 1 in some
// order. The script sets them once; every frame swaps them.
extern std::uint8_t active_page;
extern std::uint8_t visual_page;

// Opens the graphics mode with the driver detected, switches the Ctrl-Break check off and sets
// the 640 x 350 two-page mode. If the driver cannot be opened, writes " graphics system error:"
// and the library's message, and ends the program with exit code 1.
void open_graphics();

// Clears the box (x1, y1)-(x2, y2) on the active page and restores the full-screen viewport.
void clear_animation_box(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

// Draws every placement of scene s (1 to 60) with XOR, up to its first empty entry; an entry
// naming no loaded sprite is skipped. NOTE: expects the full-screen viewport.
void draw_scene_sprites(int s);

// Draws the energy indicator from entries 27 and 28 of scene s as plain copies and fills the
// inside of entry 28's sprite red; only entries that are filled and name loaded sprites are
// drawn, and the fill only with entry 28.
void draw_indicator(int s);

// Draws the beaker outline in white and its water line in light cyan, in the OR write mode
// (kOrMode), so that drawing it over itself leaves it unchanged.
void draw_beaker();

}  // namespace lesson
