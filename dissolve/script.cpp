// The demonstration's fixed script, step by step: every run, position, colour and text is a
// constant here.
#include "dissolve/script.h"

#include <string>

#include "dissolve/player.h"
#include "dissolve/prompt.h"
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
  // Each run: first and last scene, delay unit (x 5 ms), animation box x1, y1, x2, y2, stage.
  play_frames(1, 31, 10, 0, 60, 560, 349, 1);
  wait_for_enter();
  play_frames(1, 6, 100, 0, 135, 639, 349, 2);
  play_frames(1, 6, 100, 0, 135, 639, 349, 0);
  wait_for_enter();
  play_frames(7, 13, 100, 0, 60, 639, 349, 3);
  wait_for_enter();
  play_frames(14, 20, 100, 0, 151, 639, 349, 4);
  play_frames(14, 20, 100, 0, 151, 639, 349, 0);
  wait_for_enter();
  play_frames(32, 38, 100, 0, 151, 639, 349, 5);
  wait_for_enter();
  play_frames(39, 45, 100, 0, 151, 639, 349, 6);
  wait_for_enter();
  // The line is written on the page on view; the next run flips the pages, so it flashes, and
  // its even number of frames ends on the line's page, so it stands at the prompt.
  write_conclusion_line();
  play_frames(20, 27, 100, 0, 151, 639, 349, 0);
  wait_for_enter();
  play_frames(46, 51, 100, 0, 151, 639, 349, 5);
  wait_for_enter();
  play_frames(52, 57, 100, 0, 151, 639, 349, 6);
  wait_for_enter();
  write_conclusion_line();
  play_frames(26, 31, 100, 0, 151, 639, 349, 0);
  wait_for_enter();
  play_frames(14, 31, 10, 0, 151, 630, 349, 7);
  wait_for_enter();  // the last prompt

  // Opening again records the graphics mode itself, so CloseGraph leaves it on, blank.
  open_graphics();
  CloseGraph();
}

}  // namespace dissolve
