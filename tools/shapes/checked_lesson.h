// A lesson's data as the rules of the shapes tool look at it: the lesson's tables, its sprites
// and scenes as the files mean them, and the report that every rule writes into. One view for
// the layout rules (rules.cpp), the chemistry (chemistry.cpp) and a lesson's own rules.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "lesson/lesson.h"
#include "tools/shapes/sprite_source.h"
#include "tools/shapes/story.h"

namespace shapes {

// The names that the messages give the two files (as the user named them).
struct FileNames {
  std::string sprites = "shapes.out";
  std::string scenes = "shapes.tex";
};

struct CheckedLesson {
  const lesson::Lesson& lesson;
  const FileNames& names;
  const std::vector<SpriteSource>& sprites;
  const SceneList& scenes;
  std::vector<std::string>& problems;

  // Sprite `number` of the sprite file, or nullptr when it has none of that number.
  const SpriteSource* sprite(int number) const {
    if (number < 1 || number > static_cast<int>(sprites.size())) return nullptr;
    return &sprites[static_cast<std::size_t>(number - 1)];
  }

  // The placements of scene s. NOTE: s in 1..60.
  const std::vector<Placement>& scene(int s) const {
    return scenes[static_cast<std::size_t>(s - 1)];
  }

  // The particle that sprite `number` shows, or nullptr for apparatus.
  const lesson::Particle* particle(int number) const {
    for (const lesson::Particle& each : lesson.chemistry.particles) {
      if (each.sprite == number) return &each;
    }
    return nullptr;
  }

  // True when some run plays scene s.
  bool played(int s) const {
    for (const lesson::Run& run : lesson.runs) {
      if (run.first <= s && s <= run.last) return true;
    }
    return false;
  }

  // True when a prompt waits with scene s on view: the last scene of a run with a prompt after.
  bool prompt_scene(int s) const {
    for (const lesson::Run& run : lesson.runs) {
      if (run.prompt_after && run.last == s) return true;
    }
    return false;
  }

  // The scenes of `run` that the scene table has, first to last.
  static int first_scene(const lesson::Run& run) { return std::max<int>(run.first, 1); }
  static int last_scene(const lesson::Run& run) { return std::min<int>(run.last, kScenes); }

  // "FILE.tex: scene S[, entry E]: RULE".
  void report(int s, int entry, const std::string& rule) {
    std::string message = names.scenes + ": scene " + std::to_string(s);
    if (entry > 0) message += ", entry " + std::to_string(entry);
    problems.push_back(message + ": " + rule);
  }
};

// The rules of one lesson beyond those that every lesson keeps: what it checks, for the help,
// and the check itself.
struct LessonRule {
  const char* what;
  void (*check)(CheckedLesson& data);
};

}  // namespace shapes
