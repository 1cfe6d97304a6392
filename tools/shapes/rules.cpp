// The rules that the demonstration's data must keep, checked on our own scratch page.
#include "tools/shapes/rules.h"

#include <map>
#include <set>

#include "dissolve/lesson.h"
#include "lesson/sprites.h"
#include "platform/graphics/graph.h"
#include "tools/shapes/canvas.h"

namespace shapes {
namespace {

using dissolve::kChlorideSprite, dissolve::kSodiumSprite, dissolve::kWaterSprite;
using lesson::kIndicatorFillOffset;  // the fill starts at this pixel of entry 28's sprite

// What a sprite of the legend of the first caption stage shows, for the messages; its places
// are the lesson's own.
const char* legend_role(int sprite) {
  switch (sprite) {
    case kChlorideSprite:
      return "the chloride ion";
    case kSodiumSprite:
      return "the sodium ion";
    case kWaterSprite:
      return "the water molecule";
  }
  return "a sprite";
}

// The runs of scenes as the script plays them, each with the box cleared before every frame.
using dissolve::kRuns;
using dissolve::Run;

struct Checker {
  const FileNames& names;
  const std::vector<SpriteSource>& sprites;
  const SceneList& scenes;
  std::vector<std::string>& problems;

  const SpriteSource* sprite(int number) const {
    if (number < 1 || number > static_cast<int>(sprites.size())) return nullptr;
    return &sprites[static_cast<std::size_t>(number - 1)];
  }

  void report(int scene, int entry, const std::string& rule) {
    std::string message = names.scenes + ": scene " + std::to_string(scene);
    if (entry > 0) message += ", entry " + std::to_string(entry);
    problems.push_back(message + ": " + rule);
  }

  static bool draws_indicator(int scene) {
    return scene >= kFirstIndicatorScene && scene <= kLastPlayedScene;
  }

  static bool is_indicator(int scene, int entry) {
    return draws_indicator(scene) && (entry == kIndicatorEntry || entry == kIndicatorEntry + 1);
  }

  void check_sprite_file() {
    const std::string& file = names.sprites;
    if (static_cast<int>(sprites.size()) > lesson::kSpriteSlots) {
      problems.push_back(file + ": " + std::to_string(sprites.size()) +
                         " sprites, but the store keeps only " +
                         std::to_string(lesson::kSpriteSlots));
    }
    for (const SpriteSource& each : sprites) {
      for (const std::uint8_t colour : each.pixels) {
        if (colour > 15) {
          problems.push_back(file + ": sprite " + std::to_string(each.number) + " has colour " +
                             std::to_string(colour) + ", the palette has 0..15");
          break;
        }
      }
    }
    for (const lesson::LegendRow& place : dissolve::the_lesson().legend) {
      const SpriteSource* image = sprite(place.sprite);
      const std::string label = file + ": sprite " + std::to_string(place.sprite) + " (" +
                                legend_role(place.sprite) + " of the legend)";
      check_legend_sprite(label, place, image, problems);
    }
  }

  void check_entries() {
    for (int s = 1; s <= kScenes; ++s) {
      const auto& scene = scenes[static_cast<std::size_t>(s - 1)];
      const int count = static_cast<int>(scene.size());
      if (count > kEntriesPerScene) {
        report(s, 0,
               std::to_string(count) + " placements, a scene holds " +
                   std::to_string(kEntriesPerScene));
      }
      if (s > kLastPlayedScene && count > 0) {
        report(s, 0,
               std::to_string(count) + " placements, but the scene is never played; " +
                   "leave it empty");
      }
      if (draws_indicator(s) && count < kIndicatorEntry + 1) {
        report(s, 0,
               std::to_string(count) + " placements, but entries 27 and 28 must hold " +
                   "the energy indicator");
      }
      int chlorides = 0;
      int sodiums = 0;
      for (int e = 1; e <= count; ++e) {
        const Placement& entry = scene[static_cast<std::size_t>(e - 1)];
        if (sprite(entry.sprite) == nullptr) {
          report(s, e,
                 "sprite " + std::to_string(entry.sprite) + " is not in " + names.sprites +
                     ", which has " + std::to_string(sprites.size()));
        }
        chlorides += entry.sprite == kChlorideSprite;
        sodiums += entry.sprite == kSodiumSprite;
      }
      if (chlorides != sodiums) {
        report(s, 0,
               std::to_string(chlorides) + " chloride ions (sprite 2) but " +
                   std::to_string(sodiums) + " sodium ions (sprite 3): the crystal and " +
                   "the solution hold both in equal numbers");
      }
    }
  }

  // Within a run, once ions are on view their number stays: none is created or lost.
  void check_ion_count() {
    auto ions = [&](int s) {
      int count = 0;
      for (const Placement& entry : scenes[static_cast<std::size_t>(s - 1)]) {
        count += entry.sprite == kChlorideSprite || entry.sprite == kSodiumSprite;
      }
      return count;
    };
    std::set<int> reported;
    for (const Run& run : kRuns) {
      for (int s = run.first + 1; s <= run.last; ++s) {
        if (ions(s - 1) > 0 && ions(s) != ions(s - 1) && reported.insert(s).second) {
          report(s, 0,
                 std::to_string(ions(s)) + " ions where scene " + std::to_string(s - 1) + " has " +
                     std::to_string(ions(s - 1)) + ": ions are never created or lost");
        }
      }
    }
  }

  // Every placement lies wholly on the screen and inside the box of every run that plays it.
  void check_boxes() {
    std::set<std::pair<int, int>> reported;
    for (const Run& run : kRuns) {
      for (int s = run.first; s <= run.last; ++s) {
        const auto& scene = scenes[static_cast<std::size_t>(s - 1)];
        for (int e = 1; e <= static_cast<int>(scene.size()) && e <= kEntriesPerScene; ++e) {
          const Placement& entry = scene[static_cast<std::size_t>(e - 1)];
          const SpriteSource* image = sprite(entry.sprite);
          if (image == nullptr || reported.contains({s, e})) continue;
          const std::string what = "sprite " + std::to_string(entry.sprite) + " is " +
                                   std::to_string(image->width) + " x " +
                                   std::to_string(image->height) + " px at (" +
                                   std::to_string(entry.x) + ", " + std::to_string(entry.y) + ")";
          std::string rule;
          if (entry.x + image->width > kScreenWidth) {
            rule = "sprite " + std::to_string(entry.sprite) + " is " +
                   std::to_string(image->width) + " px wide at x " + std::to_string(entry.x) +
                   " and crosses the right edge";
          } else if (entry.x < 0) {
            rule = what + " and crosses the left edge";
          } else if (entry.y < 0) {
            rule = what + " and starts above the screen";
          } else if (entry.y + image->height > kScreenHeight) {
            rule = what + " and crosses the bottom edge";
          } else if (entry.x < run.box.x1 || entry.y < run.box.y1 ||
                     entry.x + image->width - 1 > run.box.x2 ||
                     entry.y + image->height - 1 > run.box.y2) {
            rule = what + " and leaves the box (" + std::to_string(run.box.x1) + ", " +
                   std::to_string(run.box.y1) + ")-(" + std::to_string(run.box.x2) + ", " +
                   std::to_string(run.box.y2) + ") of the run " + std::to_string(run.first) + ".." +
                   std::to_string(run.last) + ", so it would leave a trail";
          }
          if (!rule.empty()) {
            reported.insert({s, e});
            report(s, e, rule);
          }
        }
      }
    }
  }

  // Sprites drawn by XOR must not overlap in coloured pixels, and none may lie under the
  // indicator, whose copies would cut it.
  void check_overlaps(int s) {
    const auto& scene = scenes[static_cast<std::size_t>(s - 1)];
    const int count = std::min(static_cast<int>(scene.size()), kEntriesPerScene);
    std::vector<int> owner;
    for (const Overlap& overlap : find_overlaps(
             scene, sprites, [s](int e) { return is_indicator(s, e); }, owner)) {
      report(s, 0, overlap_rule(scene, overlap));
    }
    if (!draws_indicator(s) || count < kIndicatorEntry + 1) return;
    for (int i = kIndicatorEntry; i <= kIndicatorEntry + 1; ++i) {
      const Placement& indicator = scene[static_cast<std::size_t>(i - 1)];
      const SpriteSource* image = sprite(indicator.sprite);
      if (image == nullptr) continue;
      std::set<int> under;
      for (int row = 0; row < image->height; ++row) {
        for (int column = 0; column < image->width; ++column) {
          const int x = indicator.x + column;
          const int y = indicator.y + row;
          if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) continue;
          const int first = owner[static_cast<std::size_t>(y * kScreenWidth + x)];
          if (first != 0) under.insert(first);
        }
      }
      for (const int e : under) {
        report(s, e,
               "sprite " + std::to_string(scene[static_cast<std::size_t>(e - 1)].sprite) +
                   " lies under the indicator of entry " + std::to_string(i) +
                   ", whose copy would cut it");
      }
    }
  }

  // Entry 28's sprite has a closed white outline round its pixel (2, 2), and the red fill that
  // the player starts there stays inside it on the drawn scene.
  void check_indicator(int s) {
    const auto& scene = scenes[static_cast<std::size_t>(s - 1)];
    if (static_cast<int>(scene.size()) < kIndicatorEntry + 1) return;
    const Placement& liquid = scene[kIndicatorEntry];
    const SpriteSource* image = sprite(liquid.sprite);
    if (image == nullptr) return;
    const std::string which = "sprite " + std::to_string(liquid.sprite);
    if (image->width <= kIndicatorFillOffset || image->height <= kIndicatorFillOffset ||
        image->at(kIndicatorFillOffset, kIndicatorFillOffset) == kWhite) {
      report(s, kIndicatorEntry + 1,
             which + " has no inside at its pixel (2, 2) for the red fill: that pixel is white " +
                 "or beyond the sprite");
      return;
    }
    Canvas alone;
    put_copy(alone, *image, 0, 0);
    for (const FillPoint& point :
         flood_fill(alone, kIndicatorFillOffset, kIndicatorFillOffset, kRed, kWhite)) {
      if (point.x >= image->width - 1 || point.y >= image->height - 1 || point.x == 0 ||
          point.y == 0) {
        report(s, kIndicatorEntry + 1,
               which + " has no closed white outline round its pixel (2, 2): the fill leaks " +
                   "out at its pixel (" + std::to_string(point.x) + ", " + std::to_string(point.y) +
                   ")");
        return;
      }
    }
    Canvas page;
    const int count = std::min(static_cast<int>(scene.size()), kEntriesPerScene);
    for (int e = 1; e <= count; ++e) {
      const Placement& entry = scene[static_cast<std::size_t>(e - 1)];
      if (const SpriteSource* each = sprite(entry.sprite)) put_xor(page, *each, entry.x, entry.y);
    }
    for (int e = kIndicatorEntry; e <= kIndicatorEntry + 1; ++e) {
      const Placement& entry = scene[static_cast<std::size_t>(e - 1)];
      if (const SpriteSource* each = sprite(entry.sprite)) put_copy(page, *each, entry.x, entry.y);
    }
    if (!drawable(*image, liquid.x, liquid.y)) return;  // reported with the boxes
    const int fill_x = liquid.x + kIndicatorFillOffset;
    const int fill_y = liquid.y + kIndicatorFillOffset;
    for (const FillPoint& point : flood_fill(page, fill_x, fill_y, kRed, kWhite)) {
      if (point.x < liquid.x || point.y < liquid.y || point.x >= liquid.x + image->width ||
          point.y >= liquid.y + image->height) {
        report(s, kIndicatorEntry + 1,
               "the red fill from (" + std::to_string(fill_x) + ", " + std::to_string(fill_y) +
                   ") leaks out of " + which + " at (" + std::to_string(point.x) + ", " +
                   std::to_string(point.y) + ")");
        return;
      }
    }
  }
};

}  // namespace

std::vector<Overlap> find_overlaps(const std::vector<Placement>& scene,
                                   const std::vector<SpriteSource>& sprites,
                                   const std::function<bool(int entry)>& left_out,
                                   std::vector<int>& owner) {
  owner.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
  std::map<std::pair<int, int>, Overlap> overlaps;
  const int count = std::min(static_cast<int>(scene.size()), kEntriesPerScene);
  for (int e = 1; e <= count; ++e) {
    if (left_out(e)) continue;
    const Placement& entry = scene[static_cast<std::size_t>(e - 1)];
    if (entry.sprite < 1 || entry.sprite > static_cast<int>(sprites.size())) continue;
    const SpriteSource& image = sprites[static_cast<std::size_t>(entry.sprite - 1)];
    if (!drawable(image, entry.x, entry.y)) continue;
    for (int row = 0; row < image.height && entry.y + row < kScreenHeight; ++row) {
      for (int column = 0; column < image.width; ++column) {
        if (image.at(column, row) == 0) continue;
        const int x = entry.x + column;
        const int y = entry.y + row;
        int& first = owner[static_cast<std::size_t>(y * kScreenWidth + x)];
        if (first != 0) {
          Overlap& found = overlaps[{first, e}];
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
  for (const auto& [entries, overlap] : overlaps) out.push_back(overlap);
  return out;
}

std::string overlap_rule(const std::vector<Placement>& scene, const Overlap& overlap) {
  const auto sprite_of = [&scene](int e) {
    return std::to_string(scene[static_cast<std::size_t>(e - 1)].sprite);
  };
  return "entries " + std::to_string(overlap.first_entry) + " and " +
         std::to_string(overlap.second_entry) + " (sprites " + sprite_of(overlap.first_entry) +
         " and " + sprite_of(overlap.second_entry) + ") overlap in " +
         std::to_string(overlap.pixels) + " coloured pixels from (" + std::to_string(overlap.at.x) +
         ", " + std::to_string(overlap.at.y) + "), which XOR drawing would mix";
}

bool check_legend_sprite(const std::string& label, const lesson::LegendRow& row,
                         const SpriteSource* image, std::vector<std::string>& problems) {
  if (image == nullptr) {
    problems.push_back(label + " is missing");
    return false;
  }
  if (row.image_x + image->width > kScreenWidth) {
    problems.push_back(label + " is " + std::to_string(image->width) + " px wide at x " +
                       std::to_string(row.image_x) + " and crosses the right edge");
  }
  if (row.image_y + image->height > row.name_y) {
    problems.push_back(label + " is " + std::to_string(image->height) + " px high at y " +
                       std::to_string(row.image_y) + " and reaches its name at y " +
                       std::to_string(row.name_y));
  }
  return true;
}

void check_rules(const FileNames& names, const std::vector<SpriteSource>& sprites,
                 const SceneList& scenes, std::vector<std::string>& problems) {
  Checker checker{names, sprites, scenes, problems};
  checker.check_sprite_file();
  checker.check_entries();
  checker.check_ion_count();
  checker.check_boxes();
  for (int s = 1; s <= kScenes; ++s) {
    checker.check_overlaps(s);
    if (Checker::draws_indicator(s)) checker.check_indicator(s);
  }
}

}  // namespace shapes
