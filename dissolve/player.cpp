// The frame player: runs of scenes drawn on the hidden page and shown one frame later, the
// caption stages of the header band, the legend of the first stage, the energy indicator and
// the beaker outline.
#include "dissolve/player.h"

#include "dissolve/runs.h"
#include "dissolve/scenes.h"
#include "dissolve/sprites.h"
#include "dissolve/texts.h"
#include "dissolve/write_glyphs.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/graph.h"

namespace dissolve {

std::uint8_t active_page = 0;
std::uint8_t visual_page = 0;

namespace {

struct Box {
  std::int16_t x1, y1, x2, y2;
};

constexpr Box kFullScreen = {0, 0, ega::kMaxX, ega::kMaxY};

// What a caption stage clears before it writes, and the viewport its texts are placed in.
struct CaptionArea {
  CaptionStage stage;
  Box clear;
  Box viewport;
  bool legend;
};

// clang-format off
constexpr CaptionArea kCaptionAreas[] = {
    // stage  clear                          viewport                       legend
    {1,      {0,  0, ega::kMaxX, 150},      {0,  0, ega::kMaxX, ega::kMaxY}, true},
    {2,      {0,  0, ega::kMaxX, 150},      {0,  0, ega::kMaxX, 150},        false},
    {3,      {0, 40, ega::kMaxX, 150},      {0, 40, ega::kMaxX, 150},        false},
    {4,      {0, 40, ega::kMaxX, 150},      {0, 40, ega::kMaxX, 150},        false},
    {5,      {0, 40, ega::kMaxX, 150},      {0, 40, ega::kMaxX, 150},        false},
    {6,      {0, 85, ega::kMaxX, 150},      {0,  0, ega::kMaxX, 150},        false},
    {7,      {0,  0, ega::kMaxX, 150},      {0,  0, ega::kMaxX, 150},        false},
};
// clang-format on

// One caption text, in white, at a position relative to its stage's viewport (unscaled units).
struct CaptionLine {
  CaptionStage stage;
  std::int16_t x, y, scale;
  std::uint16_t background;
  ShortText text;
};

// clang-format off
constexpr CaptionLine kCaptionLines[] = {
    // stage  x    y  scale background  text
    {1,      25,   0,  2,   kBlack,     kStage1Heading},
    {2,      25,   0,  2,   kBlack,     kStage2Heading},
    {2,     106,  40,  1,   kBlack,     kStage2Motion},
    {3,     106,   0,  1,   kBlack,     kStage3Solid},
    {4,     106,   0,  1,   kBlack,     kStage4Surround},
    {5,     106,   0,  1,   kBlack,     kStage5Heading},
    {5,     106,  25,  1,   kBlack,     kStage5Diffusion},
    {5,     290,  25,  1,   kRed,       kStage5Absorbed},
    {6,     106,  85,  1,   kBlack,     kStage6Hydration},
    {6,     290,  85,  1,   kRed,       kStage6Released},
    {7,      25,   0,  2,   kBlue,      kStage7Heading},
    {7,      35,  19,  2,   kBlack,     kStage7Line1},
    {7,      35,  38,  2,   kBlack,     kStage7Line2},
    {7,      35,  57,  2,   kBlack,     kStage7Line3},
};
// clang-format on

// The runs of the script's table marked so clear this strip at the left of the header band on
// every frame.
constexpr Box kExtraClear = {0, 45, 105, 150};

constexpr std::uint16_t kPauseUnitMs = 5;

// Clears the box on the active page; the box stays the viewport.
void clear_box(const Box& box) {
  SetViewPort(box.x1, box.y1, box.x2, box.y2, true);
  ClearViewPort();
}

void set_viewport(const Box& box) {
  SetViewPort(box.x1, box.y1, box.x2, box.y2, true);
}

// Draws the three sprites of the legend with their names, at screen positions.
void draw_legend() {
  for (const LegendRow& row : kLegend) {
    if (const void* image = sprite_image(row.sprite)) {
      PutImage(row.image_x, row.image_y, image, kCopyPut);
    }
    write_glyphs(row.name_x, row.name_y, row.name, 1, 1, kBlack, kWhite);
  }
}

// True for the scenes first to last of a run of the script that clears kExtraClear on every
// frame.
bool has_extra_clear(std::int16_t first, std::int16_t last) {
  for (const Run& run : kRuns) {
    if (run.extra_clear && run.first == first && run.last == last) return true;
  }
  return false;
}

bool is_scene(int s) {
  return s >= 1 && s <= kSceneCount;
}

// The image of a filled entry naming a loaded sprite, else nullptr.
const void* entry_image(const SceneEntry& entry) {
  if (entry.state == kEmptyEntry) return nullptr;
  return sprite_image(entry.sprite);
}

}  // namespace

void draw_caption(CaptionStage stage) {
  for (const CaptionArea& area : kCaptionAreas) {
    if (area.stage != stage) continue;
    clear_box(area.clear);
    set_viewport(area.viewport);
    for (const CaptionLine& line : kCaptionLines) {
      if (line.stage != stage) continue;
      write_glyphs(line.x, line.y, line.text, line.scale, line.scale, line.background, kWhite);
    }
    if (area.legend) draw_legend();
  }
}

void clear_animation_box(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  clear_box({x1, y1, x2, y2});
  set_viewport(kFullScreen);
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
  // Write mode 2 leaves a line drawn over itself unchanged: where the box does not reach, the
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

void play_frames(std::int16_t first, std::int16_t last, std::int16_t delay_unit, std::int16_t x1,
                 std::int16_t y1, std::int16_t x2, std::int16_t y2, CaptionStage stage) {
  const bool extra_clear = has_extra_clear(first, last);
  const bool indicator = first >= kFirstIndicatorScene;
  // The pause is a 16-bit product, as the wait takes it.
  const auto pause = static_cast<std::uint16_t>(delay_unit * kPauseUnitMs);
  for (int i = first; i <= last; ++i) {
    SetActivePage(active_page);
    SetVisualPage(visual_page);
    if (extra_clear) clear_box(kExtraClear);
    // The first two frames land on different pages, so both pages carry the caption.
    if (i - first < 2) draw_caption(stage);
    clear_animation_box(x1, y1, x2, y2);
    draw_scene_sprites(i);
    if (indicator) draw_indicator(i);
    draw_beaker();
    wait_ms(pause);
    active_page = static_cast<std::uint8_t>(1 - active_page);
    visual_page = static_cast<std::uint8_t>(1 - visual_page);
  }
  SetActivePage(visual_page);
  SetVisualPage(visual_page);
}

}  // namespace dissolve
