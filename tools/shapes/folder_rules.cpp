// The charge rule of a lesson folder's compartments.
#include "tools/shapes/folder_rules.h"

#include <cstdio>

#include "tools/shapes/messages.h"

namespace shapes {
namespace {

bool inside(const lesson::Box& box, double x, double y) {
  return x >= box.x1 && x <= box.x2 && y >= box.y1 && y <= box.y2;
}

std::string signed_charge(int charge) {
  char text[16];
  std::snprintf(text, sizeof text, "%+d", charge);
  return text;
}

}  // namespace

std::vector<int> compartment_charges(const lesson::LessonFolder& folder,
                                     const std::vector<SpriteSource>& sprites,
                                     const SceneList& scenes, int s) {
  std::vector<int> charges(folder.compartments.size(), 0);
  if (s < 1 || s > kScenes) return charges;
  for (const Placement& entry : scenes[static_cast<std::size_t>(s - 1)]) {
    if (entry.sprite < 1 || entry.sprite > static_cast<int>(sprites.size())) continue;
    const SpriteSource& image = sprites[static_cast<std::size_t>(entry.sprite - 1)];
    const double x = entry.x + image.width / 2.0;
    const double y = entry.y + image.height / 2.0;
    for (const lesson::ParticleDeclaration& particle : folder.particles) {
      if (particle.sprite != entry.sprite) continue;
      for (std::size_t c = 0; c < folder.compartments.size(); ++c) {
        if (inside(folder.compartments[c].box, x, y)) charges[c] += particle.charge;
      }
    }
  }
  return charges;
}

void check_folder_charges(const lesson::LessonFolder& folder,
                          const std::vector<SpriteSource>& sprites, const SceneList& scenes,
                          std::vector<std::string>& problems) {
  const std::string file = folder.folder + "/" + lesson::kLessonFileName;
  for (std::size_t r = 0; r < folder.runs.size(); ++r) {
    const lesson::Run& run = folder.runs[r];
    if (!run.prompt_after) continue;
    const std::vector<int> charges = compartment_charges(folder, sprites, scenes, run.last);
    for (std::size_t c = 0; c < charges.size(); ++c) {
      if (charges[c] == 0) continue;
      problems.push_back(line_message(
          file, folder.run_lines[r],
          "at the prompt after this run (scene " + std::to_string(run.last) + ") the compartment " +
              folder.compartments[c].name + " has the charge " + signed_charge(charges[c]) +
              ": every solution is neutral at every prompt"));
    }
  }
}

}  // namespace shapes
