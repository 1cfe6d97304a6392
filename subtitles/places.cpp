// The lessons' caption texts where the lesson engine draws them, and their recognition on a
// page; see places.h. Every position, scale, colour and text comes from the lessons' own tables
// (title, caption areas and lines, legend, conclusion line) and glyph tables: nothing is stated
// twice. A place keeps its own copy of all it compares, the glyphs of its characters among
// them, so that a lesson added at run time may go once it is added.
#include "subtitles/places.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "dissolve/lesson.h"
#include "glyphs/glyphs.h"
#include "platform/graphics/graph.h"

namespace subtitles {
namespace {

constexpr int kTitleScale = 4;  // as the engine writes the title

// One text as the engine draws it: at unscaled (x, y) of a viewport whose top-left corner is
// (left, top) on the screen, at `scale`, in two colours, from its lesson's glyph table.
struct CaptionText {
  int left, top;
  int x, y, scale;
  std::uint16_t background, foreground;
  ShortText text;
  // The glyph of each character, from its lesson's table; empty when one has none, as such a
  // text never stands.
  std::vector<GlyphRows> glyphs = {};
  // A later text of the same place paints over the last column of this one's last character,
  // as a highlighted word written right after its sentence does.
  bool last_column_covered = false;

  bool operator==(const CaptionText&) const = default;
};

// The glyphs of the text's characters, looked up once in the lesson's table; none when one is
// missing from it.
std::vector<GlyphRows> glyphs_of(const ShortText& text, const lesson::GlyphTableView& table) {
  std::vector<GlyphRows> glyphs;
  for (int j = 0; j + 1 < text.length; j += kGlyphCodeBytes) {
    const int n = find_glyph(table.codes, text[j], text[j + 1]);
    if (n == 0) return {};
    load_glyph(table.table, n, glyphs.emplace_back());
  }
  return glyphs;
}

// A text's box on the screen, corners included.
struct Extent {
  int x1, y1, x2, y2;
};

Extent extent_of(const CaptionText& caption) {
  const int characters = caption.text.length / kGlyphCodeBytes;
  const int s = caption.scale;
  const int x1 = caption.left + s * caption.x;
  const int y1 = caption.top + s * (caption.y + 1);
  return {x1, y1, x1 + s * (lesson::kGlyphStep * (characters - 1) + kGlyphSize) - 1,
          y1 + s * kGlyphSize - 1};
}

// Marks the texts whose last column a later one paints over, in the order they are drawn, and
// looks up their glyphs.
std::vector<CaptionText> marked(std::vector<CaptionText> texts,
                                const lesson::GlyphTableView& table) {
  for (std::size_t k = 0; k < texts.size(); ++k) {
    texts[k].glyphs = glyphs_of(texts[k].text, table);
    const Extent own = extent_of(texts[k]);
    const Extent column = {own.x2 - texts[k].scale + 1, own.y1, own.x2, own.y2};
    for (std::size_t later = k + 1; later < texts.size(); ++later) {
      const Extent over = extent_of(texts[later]);
      if (over.x1 <= column.x1 && column.x2 <= over.x2 && over.y1 <= column.y1 &&
          column.y2 <= over.y2) {
        texts[k].last_column_covered = true;
      }
    }
  }
  return texts;
}

struct PlaceOfLesson {
  std::string lesson;  // its lesson's name
  std::string name;
  std::vector<CaptionText> texts;
  // The lesson writes its conclusion line over this stage's captions, and its conclusion place
  // lies this many places after this one (before it when negative): a lesson's places stay
  // together, whatever their numbers.
  bool under_conclusion = false;
  int conclusion_offset = 0;

  bool operator==(const PlaceOfLesson&) const = default;
};

std::vector<CaptionText> title_texts(const lesson::Lesson& lesson) {
  std::vector<CaptionText> texts;
  for (const lesson::TitleCharacter& character : lesson.title) {
    texts.push_back(
        {0, 0, character.x, character.y, kTitleScale, kBlack, character.colour, character.text});
  }
  return marked(std::move(texts), lesson.glyphs);
}

// What draw_caption writes for a stage: its lines in its viewport, then its legend's names.
std::vector<CaptionText> stage_texts(const lesson::Lesson& lesson, lesson::CaptionStage stage) {
  std::vector<CaptionText> texts;
  for (const lesson::CaptionArea& area : lesson.caption_areas) {
    if (area.stage != stage) continue;
    for (const lesson::CaptionLine& line : lesson.caption_lines) {
      if (line.stage != stage) continue;
      texts.push_back({area.viewport.x1, area.viewport.y1, line.x, line.y, line.scale,
                       line.background, kWhite, line.text});
    }
    if (!area.legend) continue;
    for (const lesson::LegendRow& row : lesson.legend) {
      if (row.stage == stage) {
        texts.push_back({0, 0, row.name_x, row.name_y, 1, kBlack, kWhite, row.name});
      }
    }
  }
  return marked(std::move(texts), lesson.glyphs);
}

// A lesson's places in the order it reaches them, named "LESSON: ...".
std::vector<PlaceOfLesson> places_of(const lesson::Lesson& lesson) {
  const std::string name(lesson.name);
  const std::string prefix = name + ": ";
  std::vector<PlaceOfLesson> places;
  places.push_back({name, prefix + "title", title_texts(lesson)});
  std::size_t captioned = 0;  // the place whose captions the last captioned run left
  std::optional<std::size_t> conclusion;
  for (const lesson::Run& run : lesson.runs) {
    if (run.conclusion_before) {
      if (!conclusion) {
        conclusion = places.size();
        const std::vector<CaptionText> line = {
            {0, 0, lesson.conclusion_x, lesson.conclusion_y, 1, kRed, kWhite, lesson.conclusion}};
        places.push_back({name, prefix + "conclusion", marked(line, lesson.glyphs)});
      }
      places[captioned].under_conclusion = true;
    }
    if (run.stage == 0) continue;
    const std::string stage = prefix + "stage " + std::to_string(run.stage);
    std::size_t at = places.size();
    for (std::size_t k = 0; k < places.size(); ++k) {
      if (places[k].name == stage) at = k;
    }
    if (at == places.size()) {
      std::vector<CaptionText> texts = stage_texts(lesson, run.stage);
      if (texts.empty()) continue;  // a stage without captions is no place
      places.push_back({name, stage, std::move(texts)});
    }
    captioned = at;
  }
  for (std::size_t k = 0; conclusion && k < places.size(); ++k) {
    places[k].conclusion_offset = static_cast<int>(*conclusion) - static_cast<int>(k);
  }
  return places;
}

// The places of every lesson, the compiled lessons' first.
struct Registry {
  std::vector<PlaceOfLesson> places;
  std::size_t compiled = 0;  // how many of them are the compiled lessons'
};

Registry& registry() {
  static Registry made = [] {
    Registry compiled;
    for (const lesson::Lesson* lesson : lessons()) {
      std::vector<PlaceOfLesson> own = places_of(*lesson);
      compiled.places.insert(compiled.places.end(), own.begin(), own.end());
    }
    compiled.compiled = compiled.places.size();
    return compiled;
  }();
  return made;
}

const std::vector<PlaceOfLesson>& all_places() {
  return registry().places;
}

const PlaceOfLesson& place_of(Place place) {
  return all_places()[static_cast<std::size_t>(place_index(place))];
}

// The colour number at screen (x, y); none outside the screen.
std::optional<std::uint8_t> pixel(Page page, int x, int y) {
  if (x < 0 || y < 0 || x >= ega::kScreenWidth || y >= ega::kScreenHeight) return std::nullopt;
  return page[static_cast<std::size_t>(y) * ega::kScreenWidth + static_cast<std::size_t>(x)];
}

// True when character j of the text stands on the page: every block of its cell in the ink or
// the background colour as its glyph says, but for the last column of a character that the next
// one, or a later text, paints over.
bool character_stands(Page page, const CaptionText& caption, int j, bool last) {
  const GlyphRows& rows = caption.glyphs[static_cast<std::size_t>(j)];
  const int s = caption.scale;
  const int left = caption.left + s * (caption.x + lesson::kGlyphStep * j);
  const int top = caption.top + s * (caption.y + 1);
  const int columns = last && !caption.last_column_covered ? kGlyphSize : lesson::kGlyphStep;
  for (int r = 0; r < kGlyphSize; ++r) {
    for (int c = 0; c < columns; ++c) {
      const bool ink = (rows[r] >> (kGlyphSize - 1 - c)) & 1u;
      const auto want = static_cast<std::uint8_t>(ink ? caption.foreground : caption.background);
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
  const int characters = static_cast<int>(caption.glyphs.size());
  for (int j = 0; j < characters; ++j) {
    if (!character_stands(page, caption, j, j == characters - 1)) return false;
  }
  return characters > 0;
}

// True when every text of the place stands on the page.
bool place_stands(Page page, const PlaceOfLesson& place) {
  for (const CaptionText& caption : place.texts) {
    if (!text_stands(page, caption)) return false;
  }
  return !place.texts.empty();
}

bool is_page(Page page) {
  return page.size() == ega::kPageBytes;
}

}  // namespace

std::span<const lesson::Lesson* const> lessons() {
  static const std::array<const lesson::Lesson*, 1> kLessons = {&dissolve::the_lesson()};
  return kLessons;
}

Added add_lesson(const lesson::Lesson& lesson) {
  if (lesson.name.empty()) return Added::kNoName;
  Registry& known = registry();
  const auto of_lesson = [&lesson](const PlaceOfLesson& place) {
    return place.lesson == lesson.name;
  };
  const auto compiled_end = known.places.begin() + static_cast<long>(known.compiled);
  if (std::any_of(known.places.begin(), compiled_end, of_lesson)) return Added::kNameTaken;
  std::vector<PlaceOfLesson> own = places_of(lesson);
  const auto first = std::find_if(compiled_end, known.places.end(), of_lesson);
  const auto last = std::find_if_not(first, known.places.end(), of_lesson);
  if (first != last && std::equal(first, last, own.begin(), own.end())) return Added::kUnchanged;
  const Added added = first == last ? Added::kAdded : Added::kReplaced;
  known.places.erase(first, last);
  known.places.insert(known.places.end(), own.begin(), own.end());
  return added;
}

int place_count() {
  return static_cast<int>(all_places().size());
}

std::string_view place_name(Place place) {
  if (place == Place::kNone || place_index(place) >= place_count()) return {};
  return place_of(place).name;
}

std::optional<Place> place_named(std::string_view name) {
  for (int n = 0; n < place_count(); ++n) {
    if (place_of(place_at(n)).name == name) return place_at(n);
  }
  return std::nullopt;
}

std::string_view lesson_of(Place place) {
  if (place == Place::kNone || place_index(place) >= place_count()) return {};
  return place_of(place).lesson;
}

bool is_compiled(Place place) {
  return place != Place::kNone && place_index(place) < static_cast<int>(registry().compiled);
}

Place place_on_screen(Page visible, Page hidden) {
  if (!is_page(visible)) return Place::kNone;
  // Each lesson's last place first: its captions stand over what earlier stages left. A
  // lesson's places follow one another, so walking the series backwards keeps that order.
  for (int n = place_count() - 1; n >= 0; --n) {
    const PlaceOfLesson& place = place_of(place_at(n));
    if (!place_stands(visible, place)) continue;
    const Place conclusion = place_at(n + place.conclusion_offset);
    if (place.under_conclusion && is_page(hidden) && place_stands(hidden, place_of(conclusion))) {
      return conclusion;
    }
    return place_at(n);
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
