// Playing a lesson's table: the title screen, the runs with their caption stages, the
// conclusion line and the prompts.
#include "lesson/lesson.h"

#include "lesson/equations.h"
#include "lesson/prompt.h"
#include "lesson/scenes.h"
#include "lesson/sprites.h"
#include "platform/graphics/graph.h"
#include "platform/runtime/console.h"

namespace lesson {

namespace {

constexpr std::int16_t kTitleScale = 4;
constexpr std::uint16_t kPauseUnitMs = 5;

void set_viewport(const Box& box) {
  SetViewPort(box.x1, box.y1, box.x2, box.y2, true);
}

// Shows the title, drawn on page 0 while the cleared page 1 is on view.
void show_title(const Lesson& lesson) {
  SetViewPort(0, 0, ega::kMaxX, ega::kMaxY, true);
  SetColor(kWhite);
  SetBkColor(kBlack);
  SetActivePage(1);
  SetVisualPage(1);
  ClearViewPort();
  SetActivePage(0);
  SetVisualPage(1);
  for (const TitleCharacter& character : lesson.title) {
    write_glyphs(character.x, character.y, character.text, kTitleScale, kTitleScale, kBlack,
                 character.colour);
  }
  SetVisualPage(0);
}

// Loads the sprites on the scratch page 1 and the scenes, then leaves page 0 active.
void load_data(const Lesson& lesson) {
  SetActivePage(1);
  load_sprites(lesson.sprite_file);
  reset_scenes();
  load_scenes(lesson.scene_file);
  SetActivePage(0);
}

void draw_legend(const Lesson& lesson, CaptionStage stage) {
  for (const LegendRow& row : lesson.legend) {
    if (row.stage != stage) continue;
    if (const void* image = sprite_image(row.sprite)) {
      PutImage(row.image_x, row.image_y, image, kCopyPut);
    }
    write_glyphs(row.name_x, row.name_y, row.name, 1, 1, kBlack, kWhite);
  }
}

}  // namespace

void draw_caption(const Lesson& lesson, CaptionStage stage) {
  for (const CaptionArea& area : lesson.caption_areas) {
    if (area.stage != stage) continue;
    set_viewport(area.clear);
    ClearViewPort();
    set_viewport(area.viewport);
    for (const CaptionLine& line : lesson.caption_lines) {
      if (line.stage != stage) continue;
      write_glyphs(line.x, line.y, line.text, line.scale, line.scale, line.background, kWhite);
    }
    for (const EquationLine& equation : lesson.equations) {
      if (equation.stage == stage) write_equation(equation.x, equation.y, equation.text, kWhite);
    }
    if (area.legend) {
      SetViewPort(0, 0, ega::kMaxX, ega::kMaxY, true);
      draw_legend(lesson, stage);
    }
  }
}

void play_run(const Lesson& lesson, const Run& run) {
  // The pause is a 16-bit product, as the wait takes it.
  const auto pause = static_cast<std::uint16_t>(run.delay_unit * kPauseUnitMs);
  const bool indicator =
      lesson.first_indicator_scene > 0 && run.first >= lesson.first_indicator_scene;
  for (int i = run.first; i <= run.last; ++i) {
    SetActivePage(active_page);
    SetVisualPage(visual_page);
    if (run.extra_clear) {
      set_viewport(lesson.extra_clear_box);
      ClearViewPort();
    }
    // The first two frames land on different pages, so both pages carry the caption.
    if (i - run.first < 2) draw_caption(lesson, run.stage);
    clear_animation_box(run.box.x1, run.box.y1, run.box.x2, run.box.y2);
    draw_scene_sprites(i);
    if (indicator) draw_indicator(i);
    lesson.draw_apparatus(i);
    wait_ms(pause);
    active_page = static_cast<std::uint8_t>(1 - active_page);
    visual_page = static_cast<std::uint8_t>(1 - visual_page);
  }
  SetActivePage(visual_page);
  SetVisualPage(visual_page);
}

void run_lesson(const Lesson& lesson) {
  use_glyph_table(lesson.glyphs);
  open_graphics();
  show_title(lesson);
  load_data(lesson);
  if (lesson.data_loaded != nullptr) lesson.data_loaded();
  wait_for_enter();  // on the title screen

  // The first frame is drawn on page 1 while the title on page 0 is shown.
  visual_page = 0;
  active_page = 1;
  for (const Run& run : lesson.runs) {
    // Written on the page on view, the line flashes while the pages swap; a run of an even
    // number of frames ends on its page, so it stands at the prompt.
    if (run.conclusion_before) {
      write_glyphs(lesson.conclusion_x, lesson.conclusion_y, lesson.conclusion, 1, 1, kRed, kWhite);
    }
    play_run(lesson, run);
    if (run.prompt_after) wait_for_enter();
  }

  // Opening again records the graphics mode itself, so CloseGraph leaves it on, blank.
  open_graphics();
  CloseGraph();
}

}  // namespace lesson
