// The lesson engine that the demonstrations of the series share: a lesson is a constant table
// of its title, caption stages, legend and runs, with its glyph table, its data files and the
// apparatus drawn over every frame. run_lesson plays one from the opening to CloseGraph with the
// engine's sprite store (sprites.h), scene table (scenes.h), pieces of a frame (frames.h),
// prompt (prompt.h) and opaque writer (write_glyphs.h).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "lesson/frames.h"
#include "lesson/write_glyphs.h"
#include "platform/runtime/short_text.h"

namespace lesson {

// A screen rectangle, corners included (pixels).
struct Box {
  std::int16_t x1, y1, x2, y2;
};

// One character of the title, written at scale 4 on black in its own colour; x and y in
// unscaled units, as write_glyphs takes them.
struct TitleCharacter {
  std::int16_t x, y;
  ShortText text;
  std::uint16_t colour;
};

// What a caption stage clears before it writes, the viewport its texts are placed in, and
// whether the legend follows.
struct CaptionArea {
  CaptionStage stage;
  Box clear;
  Box viewport;
  bool legend;
};

// One caption text, in white, at a position relative to its stage's viewport (unscaled units).
struct CaptionLine {
  CaptionStage stage;
  std::int16_t x, y, scale;
  std::uint16_t background;
  ShortText text;
};

// A sprite of the legend of a caption stage as a plain copy at a screen position, its name in
// white on black at scale 1.
struct LegendRow {
  CaptionStage stage;
  int sprite;
  std::int16_t image_x, image_y;
  ShortText name;
  std::int16_t name_x, name_y;
};

// One run of the frame player: scenes first to last, pauses of delay_unit x 5 ms, the box
// cleared before every frame, its caption stage (0 none); the conclusion line written on the
// page on view before it, a prompt after it, and whether every frame also clears the lesson's
// extra box.
struct Run {
  std::int16_t first, last, delay_unit;
  Box box;
  CaptionStage stage;
  bool conclusion_before;
  bool prompt_after;
  bool extra_clear = false;
};

// A chemical equation of a caption stage, at a position relative to its stage's viewport
// (unscaled units, as a caption line's), written in white by write_equation (equations.h).
struct EquationLine {
  CaptionStage stage;
  std::int16_t x, y;
  std::string_view text;
};

// The chemistry that the lesson's pictures keep to, declared beside its tables and checked by
// `shapes check` on its data files; the engine never reads it.
//
// What a sprite shows: its chemical formula ("Zn", "SO4", "H2O", "K(H2O)3" for an ion in its
// shell of water; empty for an electron, which is no element) and its charge. Sprites that are
// no particle (apparatus: a thermometer, the light of a lamp) are not listed. Elements are
// counted from the formula, atoms and ions alike, so Zn and Zn2+ are both one zinc.
struct Particle {
  int sprite;
  std::string_view formula;
  int charge = 0;
};

// A part of the picture that holds one solution, a salt bridge or a solid in scenes first to
// last. A particle belongs to the first compartment of the table whose box holds its centre;
// rows of the same name make one compartment of several boxes.
struct Compartment {
  std::string_view name;
  std::int16_t first, last;
  Box box;
};

// The reaction at an electrode in scenes first to last, for the count of electrons: each
// particle of `sprite` more than scene `first` holds moves `electrons` electrons (negative: each
// one fewer moves that many), taken from the wire at a cathode, given to it at an anode.
struct ElectrodeReaction {
  std::string_view electrode;  // for the messages: "the cathode (阴极)"
  bool cathode;
  std::int16_t first, last;
  int sprite;
  int electrons;
};

// A salt whose ions leave and join a crystal together: in `compartment`, the ions that hold the
// element `cation` are as many as those that hold `anion` at every prompt, and differ by at most
// one between prompts.
struct IonPair {
  std::string_view compartment;
  std::string_view cation, anion;
};

// An equilibrium in scenes first to last: the ions in `compartment` are as many at scene first,
// at every prompt between, and at scene last.
struct Equilibrium {
  std::string_view compartment;
  std::int16_t first, last;
};

// Particles brought into the picture from outside at `scene` (a solid dropped in): the scene
// holds the atoms of `formula` more than the scene before it.
struct Addition {
  std::int16_t scene;
  std::string_view formula;
};

struct Chemistry {
  std::span<const Particle> particles;
  int largest_step = 0;  // pixels a particle may move from one scene to the next
  std::span<const Compartment> compartments = {};
  std::span<const ElectrodeReaction> electrode_reactions = {};
  std::span<const IonPair> ion_pairs = {};
  std::span<const Equilibrium> equilibria = {};
  std::span<const Addition> additions = {};
};

struct Lesson {
  std::string_view name;  // the program's name, also the stem of its data files
  std::span<const TitleCharacter> title;
  std::span<const CaptionArea> caption_areas;
  std::span<const CaptionLine> caption_lines;
  std::span<const EquationLine> equations = {};
  std::span<const LegendRow> legend;
  std::span<const Run> runs;
  ShortText conclusion;  // written in white on red at scale 1
  // Where it stands: in the header band, below the captions, in every lesson so far.
  std::int16_t conclusion_x = 106, conclusion_y = 105;
  GlyphTableView glyphs;
  const char* sprite_file;  // DOS-style 8.3 names, read from the current folder
  const char* scene_file;
  // Draws the apparatus of scene s over its frame, after the sprites; must survive itself.
  void (*draw_apparatus)(int s);
  // The box that the runs with extra_clear clear on every frame, before the captions.
  Box extra_clear_box = {0, 0, 0, 0};
  // Runs from this scene on draw the energy indicator of the frame player (draw_indicator) over
  // their sprites; 0 for a lesson without one.
  std::int16_t first_indicator_scene = 0;
  Chemistry chemistry = {};
  // Called once the sprite file and the scene file have been read, when given: a lesson whose
  // files were made for this run (a lesson folder's) removes them there.
  void (*data_loaded)() = nullptr;
};

// Draws the captions of `stage` on the active page, with their equations and legend; nothing
// for a stage without an area.
void draw_caption(const Lesson& lesson, CaptionStage stage);

// Plays one run as the frame player does: each scene drawn on active_page while visual_page is
// shown, captions on the first two frames, the box cleared, the sprites by XOR, the apparatus,
// the pause, the pages swapped. Ends with the page drawn last both active and shown.
void play_run(const Lesson& lesson, const Run& run);

// The whole lesson: the graphics mode, the title, the sprites and scenes, a prompt, every run
// with its conclusion line and prompt, then the graphics mode closed on a blank screen.
void run_lesson(const Lesson& lesson);

}  // namespace lesson
