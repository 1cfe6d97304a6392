// The lesson's caption texts where the lesson draws them, and their recognition on a page; see
// places.h. The positions restate the script's title and the frame player's caption table in
// screen terms; the texts and the glyphs are the lesson's own.
#include "subtitles/places.h"

#include <array>

#include "dissolve/dissolve_glyphs.h"
#include "dissolve/texts.h"
#include "glyphs/glyphs.h"
#include "platform/graph.h"

namespace subtitles {
namespace {

using namespace dissolve;  // the lesson's texts

constexpr int kGlyphStep = 15;  // unscaled columns from one character to the next

// One text as the lesson draws it: at unscaled (x, y) of a viewport whose top is `top` screen
// rows down (its left is always the screen's), at `scale`, in two colours.
struct CaptionText {
  Place place;
  int top;
  int x, y, scale;
  std::uint8_t background, foreground;
  ShortText text;
};

// clang-format off
constexpr CaptionText kCaptionTexts[] = {
    // place               top   x    y  scale background foreground text
    {Place::kTitle,        0,   30,  25,  4,   kBlack,    kRed,      kTitleCharacter1},
    {Place::kTitle,        0,   55,  25,  4,   kBlack,    kYellow,   kTitleCharacter2},
    {Place::kTitle,        0,   80,  25,  4,   kBlack,    kBlue,     kTitleCharacter3},
    {Place::kTitle,        0,  105,  25,  4,   kBlack,    kGreen,    kTitleCharacter4},
    {Place::kStage1,       0,   25,   0,  2,   kBlack,    kWhite,    kStage1Heading},
    {Place::kStage1,       0,  580, 190,  1,   kBlack,    kWhite,    kChlorideIon},
    {Place::kStage1,       0,  580, 248,  1,   kBlack,    kWhite,    kSodiumIon},
    {Place::kStage1,       0,  580, 300,  1,   kBlack,    kWhite,    kWaterMolecule},
    {Place::kStage2,       0,   25,   0,  2,   kBlack,    kWhite,    kStage2Heading},
    {Place::kStage2,       0,  106,  40,  1,   kBlack,    kWhite,    kStage2Motion},
    {Place::kStage3,      40,  106,   0,  1,   kBlack,    kWhite,    kStage3Solid},
    {Place::kStage4,      40,  106,   0,  1,   kBlack,    kWhite,    kStage4Surround},
    {Place::kStage5,      40,  106,   0,  1,   kBlack,    kWhite,    kStage5Heading},
    {Place::kStage5,      40,  106,  25,  1,   kBlack,    kWhite,    kStage5Diffusion},
    {Place::kStage5,      40,  290,  25,  1,   kRed,      kWhite,    kStage5Absorbed},
    {Place::kStage6,       0,  106,  85,  1,   kBlack,    kWhite,    kStage6Hydration},
    {Place::kStage6,       0,  290,  85,  1,   kRed,      kWhite,    kStage6Released},
    {Place::kConclusion,   0,  106, 105,  1,   kRed,      kWhite,    kConclusionLine},
    {Place::kStage7,       0,   25,   0,  2,   kBlue,     kWhite,    kStage7Heading},
    {Place::kStage7,       0,   35,  19,  2,   kBlack,    kWhite,    kStage7Line1},
    {Place::kStage7,       0,   35,  38,  2,   kBlack,    kWhite,    kStage7Line2},
    {Place::kStage7,       0,   35,  57,  2,   kBlack,    kWhite,    kStage7Line3},
};
// clang-format on

constexpr std::array<std::string_view, kPlaceCount> kPlaceNames = {
    "title",   "stage 1", "stage 2",    "stage 3", "stage 4",
    "stage 5", "stage 6", "conclusion", "stage 7",
};

// The colour number at screen (x, y); none outside the screen.
std::optional<std::uint8_t> pixel(Page page, int x, int y) {
  if (x < 0 || y < 0 || x >= ega::kScreenWidth || y >= ega::kScreenHeight) return std::nullopt;
  return page[static_cast<std::size_t>(y) * ega::kScreenWidth + static_cast<std::size_t>(x)];
}

// True when character j of the text stands on the page: every block of its cell in the ink or
// the background colour as its glyph says, but for the last column of a character that the next
// one paints over.
bool character_stands(Page page, const CaptionText& caption, int j, bool last) {
  const int n = find_glyph(kDissolveGlyphs.codes, caption.text[2 * j], caption.text[2 * j + 1]);
  if (n == 0) return false;
  GlyphRows rows{};
  load_glyph(kDissolveGlyphs.table, n, rows);
  const int s = caption.scale;
  const int left = s * (caption.x + kGlyphStep * j);
  const int top = caption.top + s * (caption.y + 1);
  const int columns = last ? kGlyphSize : kGlyphStep;
  for (int r = 0; r < kGlyphSize; ++r) {
    for (int c = 0; c < columns; ++c) {
      const bool ink = (rows[r] >> (kGlyphSize - 1 - c)) & 1u;
      const std::uint8_t want = ink ? caption.foreground : caption.background;
      for (int dy = 0; dy < s; ++dy) {
        for (int dx = 0; dx < s; ++dx) {
          if (pixel(page, left + s * c + dx, top + s * r + dy) != want) return false;
        }
      }
    }
  }
  return true;
}

bool text_stands(Page page, const CaptionText& caption) {
  const int characters = caption.text.length / kGlyphCodeBytes;
  for (int j = 0; j < characters; ++j) {
    if (!character_stands(page, caption, j, j == characters - 1)) return false;
  }
  return characters > 0;
}

// True when every text of the place stands on the page.
bool place_stands(Page page, Place place) {
  for (const CaptionText& caption : kCaptionTexts) {
    if (caption.place == place && !text_stands(page, caption)) return false;
  }
  return true;
}

bool is_page(Page page) {
  return page.size() == ega::kPageBytes;
}

}  // namespace

std::string_view place_name(Place place) {
  if (place == Place::kNone) return {};
  return kPlaceNames[static_cast<std::size_t>(place_index(place))];
}

std::optional<Place> place_named(std::string_view name) {
  for (int n = 0; n < kPlaceCount; ++n) {
    if (kPlaceNames[static_cast<std::size_t>(n)] == name) return place_at(n);
  }
  return std::nullopt;
}

Place place_on_screen(Page visible, Page hidden) {
  if (!is_page(visible)) return Place::kNone;
  // The last place of the lesson first: its captions stand over what earlier stages left.
  for (int n = kPlaceCount - 1; n >= 0; --n) {
    const Place place = place_at(n);
    if (!place_stands(visible, place)) continue;
    if (place == Place::kStage6 && is_page(hidden) && place_stands(hidden, Place::kConclusion)) {
      return Place::kConclusion;
    }
    return place;
  }
  return Place::kNone;
}

Place place_on_display(const ega::DisplayMemory& memory) {
  if (memory.header.mode != ega::kModeGraphics) return Place::kNone;
  const int visible = memory.header.visible_page & 1;
  return place_on_screen({memory.pages[visible], ega::kPageBytes},
                         {memory.pages[1 - visible], ega::kPageBytes});
}

}  // namespace subtitles
