// The rules of a lesson's data, checked on our own scratch page against the lesson's tables.
#include "tools/shapes/lesson_rules.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "glyphs/glyphs.h"
#include "lesson/sprites.h"
#include "lesson/write_glyphs.h"
#include "tools/shapes/canvas.h"

namespace shapes {
namespace {

// Checks a lesson's sprites and scenes against its tables and appends a message for each breach.
// check_lesson_rules sets up one checker over references to the caller's data, checks the sprite
// file and the entries once, then boxes and story for each run, and last the overlaps once for
// each scene played. The box checks of all runs share `reported`, so a placement is named once.
// The box and step checks pass over placements whose sprite does not exist, because check_entries
// has already reported them.
struct LessonChecker {
  const lesson::Lesson& lesson;
  const FileNames& names;
  const std::vector<SpriteSource>& sprites;
  const SceneList& scenes;
  std::vector<std::string>& problems;
  std::set<std::pair<int, int>> reported{};  // (scene, entry) of placements already reported

  // Sprite numbers count from 1 and go by position: number 1 is the first element, whatever its
  // own `number` says. Zero, negative and too large numbers give null, which callers must test.
  const SpriteSource* sprite(int number) const {
    if (number < 1 || number > static_cast<int>(sprites.size())) return nullptr;
    return &sprites[static_cast<std::size_t>(number - 1)];
  }

  // Scenes count from 1 and the range is not checked here; callers keep `s` within 1 to kScenes.
  const std::vector<Placement>& scene(int s) const {
    return scenes[static_cast<std::size_t>(s - 1)];
  }

  // Entries count from 1, so entry 0 means that the message is about the whole scene.
  void report(int s, int entry, const std::string& rule) {
    std::string message = names.scenes + ": scene " + std::to_string(s);
    if (entry > 0) message += ", entry " + std::to_string(entry);
    problems.push_back(message + ": " + rule);
  }

  // The atoms that sprite `number` shows, empty for apparatus.
  std::map<std::string, int> atoms_of(int number) const {
    std::map<std::string, int> atoms;
    for (const lesson::Particle& particle : lesson.particles) {
      // The result is ignored because check_sprite_file reports a bad formula once for the lesson,
      // not once for each placement.
      if (particle.sprite == number) count_atoms(particle.formula, atoms);
    }
    return atoms;
  }

  bool played(int s) const {
    return std::any_of(lesson.runs.begin(), lesson.runs.end(),
                       [s](const lesson::Run& run) { return run.first <= s && s <= run.last; });
  }

  void check_sprite_file() {
    if (static_cast<int>(sprites.size()) > lesson::kSpriteSlots) {
      problems.push_back(names.sprites + ": " + std::to_string(sprites.size()) +
                         " sprites, but the store keeps only " +
                         std::to_string(lesson::kSpriteSlots));
    }
    for (const lesson::Particle& particle : lesson.particles) {
      std::map<std::string, int> atoms;
      if (!count_atoms(particle.formula, atoms)) {
        problems.push_back(std::string(lesson.name) + ": sprite " +
                           std::to_string(particle.sprite) + " has no formula of elements: '" +
                           std::string(particle.formula) + "'");
      }
    }
    for (const lesson::LegendRow& row : lesson.legend) {
      const SpriteSource* image = sprite(row.sprite);
      // The legend stands beside the animation box of its stage's runs.
      for (const lesson::Run& run : lesson.runs) {
        if (run.stage != row.stage || image == nullptr) continue;
        // Both rectangles include their last pixel, hence the - 1. An image 20 wide at x 10 covers
        // 10 to 29: a box starting at x 29 meets it, one starting at 30 does not.
        if (row.image_x <= run.box.x2 && row.image_x + image->width - 1 >= run.box.x1 &&
            row.image_y <= run.box.y2 && row.image_y + image->height - 1 >= run.box.y1) {
          problems.push_back(names.sprites + ": sprite " + std::to_string(row.sprite) +
                             " of the legend of stage " + std::to_string(row.stage) +
                             " lies in the box of the run " + std::to_string(run.first) + ".." +
                             std::to_string(run.last) + ", which clears it");
          // One run that clears the picture is enough; further runs of the stage would only repeat
          // the message.
          break;
        }
      }
      const std::string label =
          names.sprites + ": sprite " + std::to_string(row.sprite) + " (of the legend)";
      if (!check_legend_sprite(label, row, image, problems)) continue;
      const int characters = row.name.length / kGlyphCodeBytes;
      // The name's end may equal the screen width, since that is the first column past the edge;
      // only a larger value is reported.
      if (row.name_x + lesson::kGlyphStep * characters + 1 > kScreenWidth) {
        problems.push_back(label + ": its name of " + std::to_string(characters) +
                           " characters at x " + std::to_string(row.name_x) +
                           " crosses the right edge");
      }
    }
  }

  void check_entries() {
    for (int s = 1; s <= kScenes; ++s) {
      const int count = static_cast<int>(scene(s).size());
      if (count > kEntriesPerScene) {
        report(s, 0,
               std::to_string(count) + " placements, a scene holds " +
                   std::to_string(kEntriesPerScene));
      }
      if (!played(s) && count > 0) {
        report(
            s, 0,
            std::to_string(count) + " placements, but no run plays the scene; " + "leave it empty");
      }
      for (int e = 1; e <= count; ++e) {
        const Placement& entry = scene(s)[static_cast<std::size_t>(e - 1)];
        if (sprite(entry.sprite) == nullptr) {
          report(s, e,
                 "sprite " + std::to_string(entry.sprite) + " is not in " + names.sprites +
                     ", which has " + std::to_string(sprites.size()));
        }
      }
    }
  }

  // Every placement lies on the screen and inside the box of every run that plays it.
  void check_boxes(const lesson::Run& run) {
    // The run's range is cut to the scenes that exist, so a run of 0 to 3 looks at scenes 1 to 3
    // and never indexes outside the list.
    for (int s = std::max<int>(run.first, 1); s <= std::min<int>(run.last, kScenes); ++s) {
      const auto& entries = scene(s);
      // Entries beyond the limit are skipped; check_entries has reported their number.
      for (int e = 1; e <= static_cast<int>(entries.size()) && e <= kEntriesPerScene; ++e) {
        const Placement& entry = entries[static_cast<std::size_t>(e - 1)];
        const SpriteSource* image = sprite(entry.sprite);
        if (image == nullptr || reported.contains({s, e})) continue;
        // The box includes its edges: an image 10 wide at x 91 ends at 100 and fits a box whose x2
        // is 100, but at x 92 it does not.
        if (entry.x >= run.box.x1 && entry.y >= run.box.y1 &&
            entry.x + image->width - 1 <= run.box.x2 && entry.y + image->height - 1 <= run.box.y2) {
          continue;
        }
        reported.insert({s, e});
        report(s, e,
               "sprite " + std::to_string(entry.sprite) + " is " + std::to_string(image->width) +
                   " x " + std::to_string(image->height) + " px at (" + std::to_string(entry.x) +
                   ", " + std::to_string(entry.y) + ") and leaves the box (" +
                   std::to_string(run.box.x1) + ", " + std::to_string(run.box.y1) + ")-(" +
                   std::to_string(run.box.x2) + ", " + std::to_string(run.box.y2) +
                   ") of the run " + std::to_string(run.first) + ".." + std::to_string(run.last));
      }
    }
  }

  // Sprites drawn by XOR must not overlap in coloured pixels.
  // The energy indicator's two entries are drawn again as plain copies over whatever XOR made
  // of them, so they may overlap each other and are left out.
  void check_overlaps(int s) {
    std::vector<int> owner;
    // A first indicator scene of 0 means that the lesson has no indicator, and then no entry is
    // left out.
    const bool indicator = lesson.first_indicator_scene > 0 && s >= lesson.first_indicator_scene;
    const auto left_out = [indicator](int e) {
      return indicator && (e == lesson::kIndicatorEntry || e == lesson::kIndicatorFillEntry);
    };
    for (const Overlap& overlap : find_overlaps(scene(s), sprites, left_out, owner)) {
      report(s, 0, overlap_rule(scene(s), overlap));
    }
  }

  // Adds up the atoms of all placements of a scene. Apparatus has no atoms and adds nothing, so it
  // may come and go without upsetting the balance.
  std::map<std::string, int> elements(int s) const {
    std::map<std::string, int> total;
    for (const Placement& entry : scene(s)) {
      for (const auto& [element, count] : atoms_of(entry.sprite)) total[element] += count;
    }
    return total;
  }

  struct Centre {
    double x, y;
    std::map<std::string, int> atoms;
  };

  // Positions are centres rather than corners, so sprites of different sizes can be compared.
  // Halving as a double keeps the half pixel: x 10 and width 5 give 12.5.
  std::vector<Centre> particles(int s) const {
    std::vector<Centre> out;
    for (const Placement& entry : scene(s)) {
      const SpriteSource* image = sprite(entry.sprite);
      auto atoms = atoms_of(entry.sprite);
      if (image == nullptr || atoms.empty()) continue;
      out.push_back({entry.x + image->width / 2.0, entry.y + image->height / 2.0, atoms});
    }
    return out;
  }

  // One common element is enough, so H2O and H2 match through H; a particle can thus be followed
  // through a reaction that changes its formula.
  static bool share_an_element(const Centre& a, const Centre& b) {
    return std::any_of(a.atoms.begin(), a.atoms.end(),
                       [&b](const auto& atom) { return b.atoms.contains(atom.first); });
  }

  // Rebuilt from the sorted counts, so the text may differ from the lesson's own spelling: SO4
  // comes out as "O4S".
  static std::string formula_of(const Centre& particle) {
    std::string text;
    for (const auto& [element, count] : particle.atoms) {
      text += element + (count > 1 ? std::to_string(count) : "");
    }
    return text;
  }

  // Each particle of `to` has one sharing an element with it in `from` within the largest step.
  void check_steps(int from, int to, int reported_scene, const char* where) {
    const auto before = particles(from);
    for (const Centre& particle : particles(to)) {
      // The match is not one to one: two particles may both come from the same earlier one, as
      // when a molecule splits. The limit itself is allowed: centres (10, 10) and (13, 14) are 5
      // apart and pass a largest step of 5.
      const bool near = std::any_of(before.begin(), before.end(), [&](const Centre& other) {
        return share_an_element(particle, other) &&
               std::hypot(particle.x - other.x, particle.y - other.y) <= lesson.largest_step;
      });
      if (!near) {
        report(reported_scene, 0,
               "the particle " + formula_of(particle) + " at (" +
                   std::to_string(static_cast<int>(particle.x)) + ", " +
                   std::to_string(static_cast<int>(particle.y)) + ") has no particle of its " +
                   "elements within " + std::to_string(lesson.largest_step) + " px " + where +
                   " scene " + std::to_string(from) + ": particles never jump");
      }
    }
  }

  // Within a run, the elements stay as they are and every particle moves only a short way.
  void check_story(const lesson::Run& run) {
    // Starts at the run's second scene, since each is compared with the one before. A run of one
    // scene has nothing to compare, and the change from one run to the next is not checked.
    for (int s = std::max<int>(run.first, 1) + 1; s <= std::min<int>(run.last, kScenes); ++s) {
      const auto now = elements(s);
      const auto before = elements(s - 1);
      if (now != before) {
        // The elements of both scenes are joined, so that one which vanished entirely or is new is
        // reported too, with 0 on the side that lacks it.
        std::set<std::string> all;
        for (const auto& [element, count] : now) all.insert(element);
        for (const auto& [element, count] : before) all.insert(element);
        for (const std::string& element : all) {
          const int a = before.contains(element) ? before.at(element) : 0;
          const int b = now.contains(element) ? now.at(element) : 0;
          if (a == b) continue;
          report(s, 0,
                 std::to_string(b) + " atoms of " + element + " where scene " +
                     std::to_string(s - 1) + " has " + std::to_string(a) +
                     ": within a run every element is conserved");
        }
        // With atoms missing or added, the step check would likely complain about the same
        // particles again, so it waits until the counts agree.
        continue;
      }
      // Both directions are needed: the first finds a particle that appears with no origin near
      // it, the second one that disappears with nothing near it afterwards, reported at the
      // earlier scene.
      check_steps(s - 1, s, s, "in");
      check_steps(s, s - 1, s - 1, "in");
    }
  }
};

}  // namespace

// Adds to `atoms` without clearing it, which lets atoms_of sum several formulas. On false, the
// atoms read before the bad character remain in it.
bool count_atoms(std::string_view formula, std::map<std::string, int>& atoms) {
  std::size_t i = 0;
  if (formula.empty()) return false;
  while (i < formula.size()) {
    if (formula[i] < 'A' || formula[i] > 'Z') return false;
    // A capital opens an element and small letters continue it, so "CO" is two elements and "Co"
    // is one.
    std::string element(1, formula[i++]);
    while (i < formula.size() && formula[i] >= 'a' && formula[i] <= 'z') element += formula[i++];
    int count = 0;
    while (i < formula.size() && formula[i] >= '0' && formula[i] <= '9') {
      count = count * 10 + (formula[i++] - '0');
    }
    // No digits means one atom, so "SO4" gives S 1 and O 4; a repeated element adds up.
    atoms[element] += count == 0 ? 1 : count;
  }
  return true;
}

void check_lesson_rules(const lesson::Lesson& lesson, const FileNames& names,
                        const std::vector<SpriteSource>& sprites, const SceneList& scenes,
                        std::vector<std::string>& problems) {
  LessonChecker checker{lesson, names, sprites, scenes, problems};
  checker.check_sprite_file();
  checker.check_entries();
  // Runs may share scenes; the set has each checked for overlaps once, in ascending order.
  std::set<int> scenes_played;
  for (const lesson::Run& run : lesson.runs) {
    checker.check_boxes(run);
    checker.check_story(run);
    for (int s = std::max<int>(run.first, 1); s <= std::min<int>(run.last, kScenes); ++s) {
      scenes_played.insert(s);
    }
  }
  for (const int s : scenes_played) checker.check_overlaps(s);
}

}  // namespace shapes
