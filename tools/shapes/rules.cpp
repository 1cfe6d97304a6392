// The layout rules that every lesson's data keep, checked on our own scratch page against the
// lesson's tables, and the checker that runs them with the chemistry and the lesson's own rules.
#include "tools/shapes/rules.h"

#include <map>
#include <set>

#include "glyphs/glyphs.h"
#include "lesson/sprites.h"
#include "platform/graphics/graph.h"
#include "tools/shapes/canvas.h"
#include "tools/shapes/chemistry.h"

namespace shapes {
namespace {

// A pixel is an 8-bit number and can hold up to 255, so values above this have to be looked for.
constexpr int kLargestColour = 15;

// Holds the checks that need only the lesson's tables, sprites and scenes. check_rules makes one
// object for the whole run, because reported_ must last from one check_boxes call to the next.
// Scenes, entries and sprites are numbered from 1, hence the many "- 1" where a vector is indexed.
// Apart from check_entries and check_legend_row, which report a missing sprite, the checks skip
// one without a message.
class LayoutRules {
 public:
  // Keeps references only, so the CheckedLesson must outlive this object.
  explicit LayoutRules(CheckedLesson& data) : data_(data), lesson_(data.lesson) {}

  // These messages go straight into the problem list with the file's name in front, since no scene
  // or entry is involved.
  void check_sprite_file() {
    const std::string& file = data_.names.sprites;
    if (static_cast<int>(data_.sprites.size()) > lesson::kSpriteSlots) {
      data_.problems.push_back(file + ": " + std::to_string(data_.sprites.size()) +
                               " sprites, but the store keeps only " +
                               std::to_string(lesson::kSpriteSlots));
    }
    for (const SpriteSource& each : data_.sprites) {
      for (const std::uint8_t colour : each.pixels) {
        if (colour > kLargestColour) {
          data_.problems.push_back(file + ": sprite " + std::to_string(each.number) +
                                   " has colour " + std::to_string(colour) +
                                   ", the palette has 0..15");
          // One message a sprite is enough: the first bad pixel ends the search in this sprite,
          // and the next sprite is still checked.
          break;
        }
      }
    }
    for (const lesson::LegendRow& row : lesson_.legend) check_legend_row(row);
  }

  // Goes through all the scenes, played or not. Entry 0 in a report stands for the scene as a
  // whole.
  void check_entries() {
    for (int s = 1; s <= kScenes; ++s) {
      const auto& scene = data_.scene(s);
      const int count = static_cast<int>(scene.size());
      if (count > kEntriesPerScene) {
        data_.report(s, 0,
                     std::to_string(count) + " placements, a scene holds " +
                         std::to_string(kEntriesPerScene));
      }
      if (!data_.played(s) && count > 0) {
        data_.report(
            s, 0,
            std::to_string(count) + " placements, but no run plays the scene; " + "leave it empty");
      }
      // The fill entry is the higher of the two indicator entries, so a scene that reaches it has
      // both. Too short a scene is reported here, and the indicator checks then return without a
      // message.
      if (draws_indicator(s) && count < lesson::kIndicatorFillEntry) {
        data_.report(s, 0,
                     std::to_string(count) + " placements, but entries " +
                         std::to_string(lesson::kIndicatorEntry) + " and " +
                         std::to_string(lesson::kIndicatorFillEntry) +
                         " must hold the energy indicator");
      }
      // Runs over the full count, even past kEntriesPerScene, so a surplus entry with an unknown
      // sprite gets its own message; the drawing checks stop at the limit.
      for (int e = 1; e <= count; ++e) {
        const Placement& entry = scene[static_cast<std::size_t>(e - 1)];
        if (data_.sprite(entry.sprite) == nullptr) {
          data_.report(s, e,
                       "sprite " + std::to_string(entry.sprite) + " is not in " +
                           data_.names.sprites + ", which has " +
                           std::to_string(data_.sprites.size()));
        }
      }
    }
  }

  // Every placement lies wholly on the screen and inside the box of every run that plays it.
  void check_boxes(const lesson::Run& run) {
    // check_rules calls this once a run, and several runs may play the same scene.
    for (int s = CheckedLesson::first_scene(run); s <= CheckedLesson::last_scene(run); ++s) {
      const auto& scene = data_.scene(s);
      for (int e = 1; e <= static_cast<int>(scene.size()) && e <= kEntriesPerScene; ++e) {
        const Placement& entry = scene[static_cast<std::size_t>(e - 1)];
        const SpriteSource* image = data_.sprite(entry.sprite);
        // A missing sprite has its message from check_entries. A placement already in reported_ is
        // passed over, so one that breaks the boxes of two runs is reported only for the run that
        // comes first in the lesson's list.
        if (image == nullptr || reported_.contains({s, e})) continue;
        const std::string rule = box_rule(run, entry, *image);
        if (!rule.empty()) {
          reported_.insert({s, e});
          data_.report(s, e, rule);
        }
      }
    }
  }

  // Sprites drawn by XOR must not overlap in coloured pixels, and none may lie under the
  // indicator, whose copies would cut it.
  void check_overlaps(int s) {
    const auto& scene = data_.scene(s);
    if (scene.empty()) return;  // nothing drawn: no overlap, no indicator, no screen to map
    const bool indicator = draws_indicator(s);
    std::vector<int> owner;
    // The two indicator entries are left out of the XOR comparison because they end up as copies;
    // what they cover is checked separately below.
    const auto is_indicator = [indicator](int e) {
      return indicator && (e == lesson::kIndicatorEntry || e == lesson::kIndicatorFillEntry);
    };
    // This call also fills owner, which the indicator part below reads, so it has to come first.
    for (const Overlap& overlap : find_overlaps(scene, data_.sprites, is_indicator, owner)) {
      data_.report(s, 0, overlap_rule(scene, overlap));
    }
    // Both indicator entries must exist before the loop indexes them.
    if (!indicator || static_cast<int>(scene.size()) < lesson::kIndicatorFillEntry) return;
    for (int i = lesson::kIndicatorEntry; i <= lesson::kIndicatorFillEntry; ++i) {
      const Placement& part = scene[static_cast<std::size_t>(i - 1)];
      const SpriteSource* image = data_.sprite(part.sprite);
      if (image == nullptr) continue;
      // A set, so that a sprite covered in many pixels gives one message, and the messages come in
      // entry order.
      std::set<int> under;
      for (int row = 0; row < image->height; ++row) {
        for (int column = 0; column < image->width; ++column) {
          const int x = part.x + column;
          const int y = part.y + row;
          // owner has one element for each screen pixel, so a position off the screen must not be
          // looked up; check_boxes reports such a placement.
          if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) continue;
          const int first = owner[static_cast<std::size_t>(y * kScreenWidth + x)];
          // The indicator's own colour is not tested: a copy replaces what is below it with its
          // colour 0 pixels too, so its whole rectangle counts. Where two sprites share the pixel,
          // owner names only the earlier one.
          if (first != 0) under.insert(first);
        }
      }
      for (const int e : under) {
        data_.report(s, e,
                     "sprite " + std::to_string(scene[static_cast<std::size_t>(e - 1)].sprite) +
                         " lies under the indicator of entry " + std::to_string(i) +
                         ", whose copy would cut it");
      }
    }
  }

  // The fill entry's sprite has a closed white outline round its pixel (2, 2), and the red fill
  // that the player starts there stays inside it on the drawn scene.
  void check_indicator(int s) {
    // Tests the fill twice: first on the sprite by itself, which shows whether its outline is
    // closed, then on the whole scene as drawn. The first fault found ends the check, so a scene
    // gets at most one message from here.
    const auto& scene = data_.scene(s);
    if (static_cast<int>(scene.size()) < lesson::kIndicatorFillEntry) return;
    const Placement& liquid = scene[lesson::kIndicatorFillEntry - 1];
    const SpriteSource* image = data_.sprite(liquid.sprite);
    if (image == nullptr) return;
    constexpr int kOffset = lesson::kIndicatorFillOffset;
    const std::string which = "sprite " + std::to_string(liquid.sprite);
    // The size tests come first so that at() is asked only for a pixel that exists; with offset 2
    // the sprite must be at least 3 x 3. White is the colour that stops the fill, so a white start
    // pixel has no inside.
    if (image->width <= kOffset || image->height <= kOffset ||
        image->at(kOffset, kOffset) == kWhite) {
      data_.report(s, lesson::kIndicatorFillEntry,
                   which + " has no inside at its pixel (2, 2) for the red fill: that pixel is " +
                       "white or beyond the sprite");
      return;
    }
    Canvas alone;
    put_copy(alone, *image, 0, 0);
    // The sprite sits at (0, 0), so canvas positions are also its own pixel positions. An outline
    // takes up at least the outermost pixels, so a fill that reaches an edge row or column has got
    // past it: in a sprite 10 wide, x = 0 or x = 9 is a leak.
    for (const FillPoint& point : flood_fill(alone, kOffset, kOffset, kRed, kWhite)) {
      if (point.x >= image->width - 1 || point.y >= image->height - 1 || point.x == 0 ||
          point.y == 0) {
        data_.report(s, lesson::kIndicatorFillEntry,
                     which + " has no closed white outline round its pixel (2, 2): the fill " +
                         "leaks out at its pixel (" + std::to_string(point.x) + ", " +
                         std::to_string(point.y) + ")");
        return;
      }
    }
    // Rebuilds the scene in the player's order: every placement by XOR, the indicator's included,
    // and then the indicator's copies on top. With the copies first, the XOR pass would alter the
    // outline that has to hold the fill.
    Canvas page;
    const int count = std::min(static_cast<int>(scene.size()), kEntriesPerScene);
    for (int e = 1; e <= count; ++e) {
      const Placement& entry = scene[static_cast<std::size_t>(e - 1)];
      if (const SpriteSource* each = data_.sprite(entry.sprite)) {
        put_xor(page, *each, entry.x, entry.y);
      }
    }
    for (int e = lesson::kIndicatorEntry; e <= lesson::kIndicatorFillEntry; ++e) {
      const Placement& entry = scene[static_cast<std::size_t>(e - 1)];
      if (const SpriteSource* each = data_.sprite(entry.sprite)) {
        put_copy(page, *each, entry.x, entry.y);
      }
    }
    if (!drawable(*image, liquid.x, liquid.y)) return;  // reported with the boxes
    // The same inner pixel in screen coordinates: a sprite at (100, 50) is filled from (102, 52).
    const int fill_x = liquid.x + kOffset;
    const int fill_y = liquid.y + kOffset;
    // Here the limit is the sprite's whole rectangle on the screen, and the first point outside it
    // is reported.
    for (const FillPoint& point : flood_fill(page, fill_x, fill_y, kRed, kWhite)) {
      if (point.x < liquid.x || point.y < liquid.y || point.x >= liquid.x + image->width ||
          point.y >= liquid.y + image->height) {
        data_.report(s, lesson::kIndicatorFillEntry,
                     "the red fill from (" + std::to_string(fill_x) + ", " +
                         std::to_string(fill_y) + ") leaks out of " + which + " at (" +
                         std::to_string(point.x) + ", " + std::to_string(point.y) + ")");
        return;
      }
    }
  }

  // True when the frame player draws the energy indicator over scene s: some run from the
  // lesson's first indicator scene on plays it.
  bool draws_indicator(int s) const {
    if (lesson_.first_indicator_scene <= 0) return false;
    for (const lesson::Run& run : lesson_.runs) {
      if (run.first >= lesson_.first_indicator_scene && run.first <= s && s <= run.last) {
        return true;
      }
    }
    return false;
  }

 private:
  // Checks one legend row's picture against the screen's right edge, its own name and the boxes of
  // its stage. The faults are independent, so one row can give several messages.
  void check_legend_row(const lesson::LegendRow& row) {
    const SpriteSource* image = data_.sprite(row.sprite);
    const std::string label = data_.names.sprites + ": sprite " + std::to_string(row.sprite) +
                              " (" + particle_name(data_.particle(row.sprite)) + " of the legend)";
    if (image == nullptr) {
      data_.problems.push_back(label + " is missing");
      return;
    }
    // The name's length is in bytes, and a character takes kGlyphCodeBytes of them.
    const int characters = row.name.length / kGlyphCodeBytes;
    // The last character starts one step fewer than the number of characters from name_x, and its
    // own width is added. This and the two edges below are the last pixel covered, not the one
    // after: 10 pixels from x 5 end at 14.
    const int name_right = row.name_x + lesson::kGlyphStep * (characters - 1) + kGlyphSize - 1;
    const int image_right = row.image_x + image->width - 1;
    const int image_bottom = row.image_y + image->height - 1;
    if (image_right >= kScreenWidth) {
      data_.problems.push_back(label + " is " + std::to_string(image->width) + " px wide at x " +
                               std::to_string(row.image_x) + " and crosses the right edge");
    }
    // Two rectangles meet when each starts no later than the other ends, in both directions. The
    // name counts as rows name_y + 1 to name_y + 16, so with name_y 40 a picture whose last row is
    // 40 passes and one that ends at 41 does not.
    if (row.image_x <= name_right && image_right >= row.name_x && row.image_y <= row.name_y + 16 &&
        image_bottom >= row.name_y + 1) {
      data_.problems.push_back(label + " is " + std::to_string(image->width) + " x " +
                               std::to_string(image->height) + " px at (" +
                               std::to_string(row.image_x) + ", " + std::to_string(row.image_y) +
                               ") and reaches its name at (" + std::to_string(row.name_x) + ", " +
                               std::to_string(row.name_y) + ")");
    }
    if (name_right >= kScreenWidth) {
      data_.problems.push_back(label + ": its name of " + std::to_string(characters) +
                               " characters at x " + std::to_string(row.name_x) +
                               " crosses the right edge");
    }
    // The legend stands beside the animation box of its stage's runs, which would clear it.
    for (const lesson::Run& run : lesson_.runs) {
      if (run.stage != row.stage) continue;
      if (row.image_x <= run.box.x2 && image_right >= run.box.x1 && row.image_y <= run.box.y2 &&
          image_bottom >= run.box.y1) {
        data_.problems.push_back(label + " of stage " + std::to_string(row.stage) +
                                 " lies in the box of the run " + std::to_string(run.first) + ".." +
                                 std::to_string(run.last) + ", which clears it");
        // One message a row: the first run whose box meets the picture is named, and later runs of
        // the stage are not looked at.
        break;
      }
    }
  }

  // Gives the text of the first rule broken, or an empty string when the placement fits. The
  // screen's edges are tested before the box, so a sprite off the screen is reported as that and
  // not as leaving the box.
  static std::string box_rule(const lesson::Run& run, const Placement& entry,
                              const SpriteSource& image) {
    const std::string what = "sprite " + std::to_string(entry.sprite) + " is " +
                             std::to_string(image.width) + " x " + std::to_string(image.height) +
                             " px at (" + std::to_string(entry.x) + ", " + std::to_string(entry.y) +
                             ")";
    if (entry.x + image.width > kScreenWidth) {
      return "sprite " + std::to_string(entry.sprite) + " is " + std::to_string(image.width) +
             " px wide at x " + std::to_string(entry.x) + " and crosses the right edge";
    }
    if (entry.x < 0) return what + " and crosses the left edge";
    if (entry.y < 0) return what + " and starts above the screen";
    if (entry.y + image.height > kScreenHeight) return what + " and crosses the bottom edge";
    // The box includes its x2 and y2, hence the "- 1": with x2 = 200, a sprite 10 wide fits at x
    // 191, where its last pixel is 200, and leaves the box at 192.
    if (entry.x < run.box.x1 || entry.y < run.box.y1 || entry.x + image.width - 1 > run.box.x2 ||
        entry.y + image.height - 1 > run.box.y2) {
      return what + " and leaves the box (" + std::to_string(run.box.x1) + ", " +
             std::to_string(run.box.y1) + ")-(" + std::to_string(run.box.x2) + ", " +
             std::to_string(run.box.y2) + ") of the run " + std::to_string(run.first) + ".." +
             std::to_string(run.last) + ", so it would leave a trail";
    }
    return {};
  }

  static std::string overlap_rule(const std::vector<Placement>& scene, const Overlap& overlap) {
    const auto sprite_of = [&scene](int e) {
      return std::to_string(scene[static_cast<std::size_t>(e - 1)].sprite);
    };
    return "entries " + std::to_string(overlap.first_entry) + " and " +
           std::to_string(overlap.second_entry) + " (sprites " + sprite_of(overlap.first_entry) +
           " and " + sprite_of(overlap.second_entry) + ") overlap in " +
           std::to_string(overlap.pixels) + " coloured pixels from (" +
           std::to_string(overlap.at.x) + ", " + std::to_string(overlap.at.y) +
           "), which XOR drawing would mix";
  }

  CheckedLesson& data_;
  const lesson::Lesson& lesson_;
  std::set<std::pair<int, int>> reported_;  // (scene, entry) of placements already reported
};

}  // namespace

// Takes the placements in drawing order and keeps for each pixel the entry that coloured it first.
// A later entry is compared with that first one only: if entries 1, 2 and 3 all colour a pixel, it
// counts for the pairs (1, 2) and (1, 3), not for (2, 3).
std::vector<Overlap> find_overlaps(const std::vector<Placement>& scene,
                                   const std::vector<SpriteSource>& sprites,
                                   const std::function<bool(int entry)>& left_out,
                                   std::vector<int>& owner) {
  // Clears whatever the caller's vector held, so it can be used again for another scene.
  owner.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
  std::map<std::pair<int, int>, Overlap> overlaps;
  const int count = std::min(static_cast<int>(scene.size()), kEntriesPerScene);
  for (int e = 1; e <= count; ++e) {
    if (left_out(e)) continue;
    const Placement& entry = scene[static_cast<std::size_t>(e - 1)];
    // An unknown sprite number is skipped before it can be used as an index.
    if (entry.sprite < 1 || entry.sprite > static_cast<int>(sprites.size())) continue;
    const SpriteSource& image = sprites[static_cast<std::size_t>(entry.sprite - 1)];
    if (!drawable(image, entry.x, entry.y)) continue;
    // Rows past the bottom are cut off here to keep the index within owner. The loop does not
    // limit the other sides, so it relies on the drawable test above for them.
    for (int row = 0; row < image.height && entry.y + row < kScreenHeight; ++row) {
      for (int column = 0; column < image.width; ++column) {
        // XOR with colour 0 changes nothing, so such pixels neither take a place nor overlap.
        if (image.at(column, row) == 0) continue;
        const int x = entry.x + column;
        const int y = entry.y + row;
        int& first = owner[static_cast<std::size_t>(y * kScreenWidth + x)];
        if (first != 0) {
          Overlap& found = overlaps[{first, e}];
          // A pair new to the map starts with a count of 0, so its entries and position are set at
          // its first shared pixel and only the count grows after that.
          if (found.pixels++ == 0) {
            found.first_entry = first;
            found.second_entry = e;
            found.at = {x, y};
          }
        } else {
          first = e;
        }
      }
    }
  }
  std::vector<Overlap> out;
  // The map is sorted by its key, which puts the pairs in order of first entry and then second.
  for (const auto& [entries, overlap] : overlaps) out.push_back(overlap);
  return out;
}

// Runs the checks from the general to the particular, all adding to the same problem list, so this
// order is also the order of the messages.
void check_rules(const lesson::Lesson& lesson, std::span<const LessonRule> own_rules,
                 const FileNames& names, const std::vector<SpriteSource>& sprites,
                 const SceneList& scenes, std::vector<std::string>& problems) {
  CheckedLesson data{lesson, names, sprites, scenes, problems};
  LayoutRules layout(data);
  // These two come first because they report the missing sprites and short scenes that later
  // layout checks pass over.
  layout.check_sprite_file();
  layout.check_entries();
  for (const lesson::Run& run : lesson.runs) layout.check_boxes(run);
  for (int s = 1; s <= kScenes; ++s) {
    // A scene that no run plays is never drawn; check_entries has already reported it if it holds
    // placements.
    if (!data.played(s)) continue;
    layout.check_overlaps(s);
    if (layout.draws_indicator(s)) layout.check_indicator(s);
  }
  check_chemistry(data);
  for (const LessonRule& rule : own_rules) rule.check(data);
}

}  // namespace shapes
