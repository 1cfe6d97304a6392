// The demonstration's fixed script, step by step: every run, position, colour and text is a
// constant here.
#include "dissolve/script.h"

#include <string>

#include "dissolve/player.h"
#include "dissolve/prompt.h"
#include "dissolve/runs.h"
#include "dissolve/scenes.h"
#include "dissolve/sprites.h"
#include "dissolve/texts.h"
#include "dissolve/write_glyphs.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/graph.h"

namespace dissolve {

namespace {

constexpr char kGraphicsErrorPrefix[] = " graphics system error:";
constexpr int kExitNoGraphics = 1;

// Shows the four title characters, drawn on page 0 while the cleared page 1 is on view.
void show_title() {
  SetViewPort(0, 0, ega::kMaxX, ega::kMaxY, true);
  SetColor(kWhite);
  SetBkColor(kBlack);
  SetActivePage(1);
  SetVisualPage(1);
  ClearViewPort();
  SetActivePage(0);
  SetVisualPage(1);
  write_glyphs(30, 25, kTitleCharacter1, 4, 4, kBlack, kRed);
  write_glyphs(55, 25, kTitleCharacter2, 4, 4, kBlack, kYellow);
  write_glyphs(80, 25, kTitleCharacter3, 4, 4, kBlack, kBlue);
  write_glyphs(105, 25, kTitleCharacter4, 4, 4, kBlack, kGreen);
  SetVisualPage(0);
}

// Loads the sprites on the scratch page 1 and the scenes, then leaves page 0 active.
void load_data() {
  SetActivePage(1);
  load_sprites();
  reset_scenes();
  load_scenes();
  SetActivePage(0);
}

// Writes the conclusion line in white on red on the active page.
void write_conclusion_line() {
  write_glyphs(106, 105, kConclusionLine, 1, 1, kRed, kWhite);
}

}  // namespace

void open_graphics() {
  std::int16_t driver = kDetect;
  std::int16_t mode = 0;
  InitGraph(driver, mode, "");
  const std::int16_t error = GraphResult();
  if (error != grOk) {
    write_line(std::string(kGraphicsErrorPrefix) + GraphErrorMsg(error));
    end_program(kExitNoGraphics);
  }
  set_break_check(false);
  // Its outcome is not tested: the script goes on drawing whatever happens.
  SetGraphMode(kEgaHigh);
}

void run_demonstration() {
  open_graphics();
  show_title();
  load_data();
  wait_for_enter();  // on the title screen

  // The first frame is drawn on page 1 while the title on page 0 is shown.
  visual_page = 0;
  active_page = 1;
  for (const Run& run : kRuns) {
    // The line is written on the page on view; the run after it flips the pages, so it
    // flashes, and its even number of frames ends on the line's page, so it stands at the
    // prompt.
    if (run.conclusion_before) write_conclusion_line();
    play_frames(run.first, run.last, run.delay_unit, run.box.x1, run.box.y1, run.box.x2, run.box.y2,
                run.stage);
    if (run.prompt_after) wait_for_enter();
  }

  // Opening again records the graphics mode itself, so CloseGraph leaves it on, blank.
  open_graphics();
  CloseGraph();
}

}  // namespace dissolve
