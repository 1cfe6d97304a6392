// The dissolution lesson's frame player for its tests; see frame_player.h.
#include "tests/dissolve/frame_player.h"

#include "dissolve/lesson.h"
#include "dissolve/runs.h"

namespace dissolve {
namespace {

// True for the scenes first to last of a run of the script that clears the lesson's extra box
// on every frame.
bool has_extra_clear(std::int16_t first, std::int16_t last) {
  for (const Run& run : kRuns) {
    if (run.extra_clear && run.first == first && run.last == last) return true;
  }
  return false;
}

}  // namespace

void draw_caption(CaptionStage stage) {
  lesson::draw_caption(the_lesson(), stage);
}

void play_frames(std::int16_t first, std::int16_t last, std::int16_t delay_unit, std::int16_t x1,
                 std::int16_t y1, std::int16_t x2, std::int16_t y2, CaptionStage stage) {
  lesson::play_run(the_lesson(), {first,
                                  last,
                                  delay_unit,
                                  {x1, y1, x2, y2},
                                  stage,
                                  false,
                                  false,
                                  has_extra_clear(first, last)});
}

}  // namespace dissolve
