// For the tests of the dissolution lesson: its frame player with the arguments the script
// gives each run (first and last scene, delay unit, box, caption stage), played by the lesson
// engine with this lesson's captions, extra clearing and energy indicator, as the program plays
// its runs (lesson::play_run); and the pieces of a frame of the engine (lesson/frames.h) by the
// names the tests use.
#pragma once

#include <cstdint>

#include "lesson/frames.h"

namespace dissolve {

using lesson::active_page;
using lesson::CaptionStage;
using lesson::clear_animation_box;
using lesson::draw_beaker;
using lesson::draw_indicator;
using lesson::draw_scene_sprites;
using lesson::kFirstIndicatorScene;
using lesson::kIndicatorEntry;
using lesson::kIndicatorFillEntry;
using lesson::kIndicatorFillOffset;
using lesson::visual_page;

// Plays scenes first to last, one frame each: draws on active_page while visual_page is shown,
// clears the box (x1, y1)-(x2, y2) before every frame, pauses delay_unit x 5 ms after it, and
// swaps the pages. The runs of the script with extra clearing clear the strip left of the
// header band on every frame, and runs from scene 32 on draw the indicator. Ends with the page
// drawn last both active and shown (first > last: the shown page becomes active too). Leaves
// the full-screen viewport, the OR write mode (kOrMode) and colour 11.
void play_frames(std::int16_t first, std::int16_t last, std::int16_t delay_unit, std::int16_t x1,
                 std::int16_t y1, std::int16_t x2, std::int16_t y2, CaptionStage stage);

// Draws the captions of `stage` on the active page; nothing for a value outside 1..7.
void draw_caption(CaptionStage stage);

}  // namespace dissolve
