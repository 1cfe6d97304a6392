// The rules of a lesson folder's captions.
#include "tools/shapes/folder_rules.h"

#include <cstdio>

#include "tools/shapes/messages.h"

namespace shapes {
namespace {

// Both corners belong to a box, hence `<=`: a box that ends at column 10 overlaps one that starts
// at 10, but not one that starts at 11.
bool overlap(const lesson::Box& a, const lesson::Box& b) {
  return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// The screen pixels that a text of `characters` characters covers, written from unscaled (x, y)
// at `scale` in a viewport with its corner at (left, top): every cell 16 units square, a
// character every 15.
lesson::Box text_box(int left, int top, int x, int y, int scale, int characters) {
  // The last character takes its full cell and each one before it a step: 3 characters are 15 * 2
  // + 16 = 46 units wide.
  const int width = lesson::kGlyphStep * (characters - 1) + kGlyphSize;
  // The cells start one unit below `y`, and the -1 makes the far corner the last pixel covered.
  // With left 100, x 2, scale 2 and 3 characters, the columns run from 104 to 100 + 2 * 48 - 1 =
  // 195, which is 92 pixels or 46 units.
  return {static_cast<std::int16_t>(left + scale * x),
          static_cast<std::int16_t>(top + scale * (y + 1)),
          static_cast<std::int16_t>(left + scale * (x + width) - 1),
          static_cast<std::int16_t>(top + scale * (y + kGlyphSize + 1) - 1)};
}

// The first area declared for the stage, or nullptr when it has none, which both callers test for.
const lesson::CaptionArea* area_of(const lesson::LessonFolder& folder, lesson::CaptionStage stage) {
  for (const lesson::CaptionArea& area : folder.caption_areas) {
    if (area.stage == stage) return &area;
  }
  return nullptr;
}

std::string box_text(const lesson::Box& b) {
  char text[64];
  std::snprintf(text, sizeof text, "(%d, %d)-(%d, %d)", b.x1, b.y1, b.x2, b.y2);
  return text;
}

}  // namespace

void check_folder_captions(const lesson::LessonFolder& folder, std::vector<std::string>& problems) {
  const std::string file = folder.folder + "/" + lesson::kLessonFileName;
  for (std::size_t i = 0; i < folder.caption_lines.size(); ++i) {
    const lesson::CaptionLine& line = folder.caption_lines[i];
    const lesson::CaptionArea* area = area_of(folder, line.stage);
    // `length` counts two for each character. Below 2 there is nothing to draw, and a count of 0
    // would still give a box 1 unit wide.
    if (area == nullptr || line.text.length < 2) continue;
    const lesson::Box shown = text_box(area->viewport.x1, area->viewport.y1, line.x, line.y,
                                       line.scale, line.text.length / 2);
    // `caption_line_lines` runs parallel to `caption_lines`, as `run_lines` does to `runs`: the
    // same index gives the line of the lesson file to report.
    const int at = folder.caption_line_lines[i];
    if (shown.x2 > area->viewport.x2 || shown.y2 > area->viewport.y2) {
      problems.push_back(line_message(file, at,
                                      "the text covers " + box_text(shown) +
                                          ", beyond its stage's viewport " +
                                          box_text(area->viewport) + ", which cuts it off"));
    }
    // The search goes on after a hit, so a text under the boxes of two runs gives two messages.
    for (std::size_t r = 0; r < folder.runs.size(); ++r) {
      const lesson::Run& run = folder.runs[r];
      if (run.stage != line.stage || !overlap(run.box, shown)) continue;
      problems.push_back(line_message(
          file, at,
          "the text covers " + box_text(shown) + ", which the box of the run at line " +
              std::to_string(folder.run_lines[r]) + " clears on every frame"));
    }
  }
  if (!folder.has_conclusion) return;
  // Placed from the screen's corner at scale 1, not from a viewport, so it compares directly with
  // the runs' boxes.
  const lesson::Box conclusion =
      text_box(0, 0, folder.conclusion_x, folder.conclusion_y, 1, folder.conclusion.length / 2);
  for (std::size_t r = 0; r < folder.runs.size(); ++r) {
    const lesson::Run& run = folder.runs[r];
    if (!run.conclusion_before) continue;
    const lesson::CaptionArea* area = area_of(folder, run.stage);
    // Three boxes can wipe the line: the run's own, its stage's clear area if the stage has one,
    // and the folder's extra box if the run asks for it. One is enough.
    const bool cleared = overlap(run.box, conclusion) ||
                         (area != nullptr && overlap(area->clear, conclusion)) ||
                         (run.extra_clear && overlap(folder.extra_clear_box, conclusion));
    if (!cleared) continue;
    // Reported at the run's line, with the conclusion's own line in the text, so each run that
    // wipes it gets its own message.
    problems.push_back(line_message(
        file, folder.run_lines[r],
        "the run clears the conclusion line of line " + std::to_string(folder.conclusion_line) +
            " " + box_text(conclusion) + " that it writes before it: it never stands"));
  }
}

}  // namespace shapes
