// The dissolution lesson's own rules, one row each.
#include "tools/shapes/dissolve_rules.h"

namespace shapes {
namespace {

constexpr int kChlorideSprite = 2;
constexpr int kSodiumSprite = 3;

// The crystal and the solution hold the ions of sodium chloride in equal numbers in every
// scene, played or not: the story adds and takes them only together.
void check_equal_ions(CheckedLesson& data) {
  for (int s = 1; s <= kScenes; ++s) {
    int chlorides = 0;
    int sodiums = 0;
    for (const Placement& entry : data.scene(s)) {
      chlorides += entry.sprite == kChlorideSprite;
      sodiums += entry.sprite == kSodiumSprite;
    }
    if (chlorides == sodiums) continue;
    data.report(s, 0,
                std::to_string(chlorides) + " chloride ions (sprite 2) but " +
                    std::to_string(sodiums) + " sodium ions (sprite 3): the crystal and " +
                    "the solution hold both in equal numbers");
  }
}

constexpr LessonRule kRules[] = {
    {"Na+ and Cl- in equal numbers in every scene", check_equal_ions},
};

}  // namespace

std::span<const LessonRule> dissolve_rules() {
  return kRules;
}

}  // namespace shapes
