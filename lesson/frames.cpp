// The pieces of a frame and the opening of the graphics mode, shared by every lesson.
#include "lesson/frames.h"

#include <string>

#include "lesson/scenes.h"
#include "lesson/sprites.h"
#include "platform/graphics/graph.h"
#include "platform/runtime/console.h"

namespace lesson {

std::uint8_t active_page = 0;
std::uint8_t visual_page = 0;

namespace {

constexpr char kGraphicsErrorPrefix[] = " graphics system error:";
constexpr int kExitNoGraphics = 1;

bool is_scene(int s) {
  return s >= 1 && s <= kSceneCount;
}

// The image of a filled entry naming a loaded sprite, else nullptr.
const void* entry_image(const SceneEntry& entry) {
  if (entry.state == kEmptyEntry) return nullptr;
  return sprite_image(entry.sprite);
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

void clear_animation_box(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  SetViewPort(x1, y1, x2, y2, true);
  ClearViewPort();
  SetViewPort(0, 0, ega::kMaxX, ega::kMaxY, true);
}

void draw_scene_sprites(int s) {
  if (!is_scene(s)) return;
  for (int e = 1; e <= kSceneEntries; ++e) {
    const SceneEntry& entry = scene_entry(s, e);
    if (entry.state == kEmptyEntry) break;
    if (const void* image = sprite_image(entry.sprite)) {
      PutImage(entry.x, entry.y, image, kXorPut);
    }
  }
}

void draw_indicator(int s) {
  if (!is_scene(s)) return;
  const SceneEntry& gauge = scene_entry(s, kIndicatorEntry);
  if (const void* image = entry_image(gauge)) PutImage(gauge.x, gauge.y, image, kCopyPut);
  const SceneEntry& level = scene_entry(s, kIndicatorFillEntry);
  if (const void* image = entry_image(level)) {
    PutImage(level.x, level.y, image, kCopyPut);
    SetFillStyle(kSolidFill, kRed);
    FloodFill(static_cast<std::int16_t>(level.x + kIndicatorFillOffset),
              static_cast<std::int16_t>(level.y + kIndicatorFillOffset), kWhite);
  }
}

void draw_beaker() {
  // The OR write mode leaves a line drawn over itself unchanged: where the box does not reach, the
  // outline of the frame before last is still on the page.
  SetWriteMode(kOrMode);
  SetColor(kWhite);
  Line(50, 310, 50, 150);
  Line(50, 150, 550, 150);
  Line(550, 150, 550, 310);
  Line(62, 320, 538, 320);
  Arc(62, 310, 180, 270, 12);
  Arc(538, 310, 270, 360, 12);
  SetColor(kLightCyan);
  Line(51, 175, 549, 175);
}

}  // namespace lesson
