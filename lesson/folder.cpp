// Reading lesson.txt, the text of a lesson folder, into the engine's tables.
//
// lesson.txt is UTF-8 text, one statement a line; "#" starts a comment to the end of the line
// and blank lines are passed over. Words are separated by blanks. X,Y is a point (no blank
// inside), in screen pixels unless said otherwise; a box X1,Y1 X2,Y2 includes its corners.
// COLOUR is a name (black blue green cyan red magenta brown lightgray darkgray lightblue
// lightgreen lightcyan lightred lightmagenta yellow white) or a number 0..15. SCENES is one
// scene N or a range FIRST-LAST, 1..60. SPRITE is the name of a sprite file sprites/NN-NAME.txt
// or its number NN. TEXT is the rest of the line: Chinese characters of the glyph file only;
// in a caption, [ and ] around a part write that part white on red, where it stands in the line.
//
//   title                         the title screen; its characters follow:
//     char X,Y COLOUR TEXT          TEXT at scale 4 on black, X,Y in unscaled units (pixels / 4)
//   stage N                       caption stage N (1..99); its area, texts and legend follow:
//     clear X1,Y1 X2,Y2             the box cleared before the texts are written
//     viewport X1,Y1 X2,Y2          the viewport the texts are placed in (clipped by it)
//     text X,Y SCALE [on COLOUR] TEXT
//                                   a caption line in white at scale 1..4, on black unless
//                                   given; X,Y unscaled, from the viewport's corner
//     legend SPRITE X,Y X,Y TEXT    a row of the legend: the sprite as a plain copy at the first
//                                   point, its name (scale 1, white on black) at the second
//     equation X,Y EQUATION         a chemical equation in white under the texts, X,Y as a
//                                   text's; EQUATION is ASCII: "^" raises what follows it up to
//                                   the next blank (a charge), "_" lowers the digits after it (a
//                                   count), "!" is a gas given off: "2Cl^- - 2e^- = Cl_2!"
//   run SCENES pause MS box X1,Y1 X2,Y2 [stage N] [conclusion] [prompt] [extra-clear]
//                                 a run of the frame player: each scene one frame, MS
//                                 milliseconds (a multiple of 5) after it, the box cleared
//                                 before it; the stage's captions on its first two frames; the
//                                 conclusion line written before it; a prompt after it; the
//                                 extra-clear box cleared on every frame. Runs play in order.
//   conclusion X,Y TEXT           the conclusion line, white on red at scale 1
//   extra-clear X1,Y1 X2,Y2       the box that runs marked extra-clear clear
//   indicator from N              runs from scene N on draw the energy indicator (the story's
//                                 thermometer and level)
//   apparatus [SCENES]            drawing commands over every frame of the scenes (all when
//                                 none are given), after the sprites, in the order written:
//     mode copy|xor|or              the line write mode (or: drawn over itself, unchanged)
//     colour COLOUR                 the line colour
//     line X1,Y1 X2,Y2              a line
//     arc X,Y START END RADIUS      an arc round X,Y, angles in degrees anticlockwise from east
//     fill COLOUR                   the solid fill colour of the bars
//     bar X1,Y1 X2,Y2               a filled box without an outline
//     text X,Y SCALE COLOUR [on COLOUR] TEXT
//                                   a label, X,Y unscaled, as a caption line is written
//     equation X,Y COLOUR EQUATION  an equation (as in a stage) in COLOUR, X,Y in pixels
//   particle SPRITE FORMULA CHARGE  what a sprite is, for the checker: "Na 1+", "Cl 1-",
//                                 "H2O 0" (CHARGE 0, or a number and + or -); FORMULA e is an
//                                 electron, which is no element: "e 1-"
//   compartment NAME X1,Y1 X2,Y2 [scenes SCENES]
//                                 a solution, salt bridge or crystal the checker keeps neutral
//                                 at every prompt and within one ion between prompts, in the
//                                 scenes given (all when none are); a particle belongs to the
//                                 first compartment whose box holds its middle, and lines of one
//                                 NAME make one compartment of several boxes. NAME is one word,
//                                 or words in double quotes: "the salt bridge"
//   electrode NAME cathode|anode SCENES SPRITE ELECTRONS
//                                 the reaction at an electrode, for the count of electrons: each
//                                 particle of SPRITE more than the first scene holds moves
//                                 ELECTRONS electrons (negative: each one fewer does), taken from
//                                 the wire at a cathode, given to it at an anode
//   ion-pair COMPARTMENT CATION ANION
//                                 in the compartment, the ions that hold the element CATION are as
//                                 many as those that hold ANION at every prompt: "K N" for KNO3
//   equilibrium COMPARTMENT SCENES  as many ions in the compartment at the first scene, at every
//                                 prompt between, and at the last
//   added SCENE FORMULA           solid brought in at scene SCENE, such as "7 NaCl": the checker
//                                 counts its atoms more from the scene before
//   largest-step PIXELS           how far a particle may move from one scene to the next
#include "lesson/folder.h"

#include <charconv>
#include <filesystem>

#include "lesson/equations.h"
#include "lesson/scenes.h"
#include "lesson/text_file.h"
#include "platform/graphics/graph.h"

namespace lesson {
namespace {

constexpr int kMaxStage = 99;
constexpr int kMaxScale = 4;
constexpr int kPauseUnitMs = 5;
constexpr int kMaxPauseUnits = 65535 / kPauseUnitMs;
constexpr int kMaxCoordinate = 32767;

constexpr const char* kColourNames[16] = {"black",    "blue",         "green",      "cyan",
                                          "red",      "magenta",      "brown",      "lightgray",
                                          "darkgray", "lightblue",    "lightgreen", "lightcyan",
                                          "lightred", "lightmagenta", "yellow",     "white"};

// A failure while reading: the message after "FILE: line N: ".
struct Problem {
  std::string what;
};

// One line of lesson.txt cut into words, with the rest of the line kept for a text.
class Words {
 public:
  explicit Words(std::string line) : line_(std::move(line)) {}

  bool at_end() {
    skip_blanks();
    return at_ >= line_.size();
  }

  // The next word; a Problem naming `expected` when there is none.
  std::string word(const std::string& expected) {
    skip_blanks();
    if (at_ >= line_.size()) throw Problem{"expected " + expected};
    const std::size_t start = at_;
    while (at_ < line_.size() && line_[at_] != ' ' && line_[at_] != '\t') ++at_;
    return line_.substr(start, at_ - start);
  }

  // The next word, or the words between double quotes when it starts with one.
  std::string name(const std::string& expected) {
    skip_blanks();
    if (at_ >= line_.size() || line_[at_] != '"') return word(expected);
    const std::size_t close = line_.find('"', at_ + 1);
    if (close == std::string::npos || close == at_ + 1) {
      throw Problem{"expected " + expected + " between two double quotes"};
    }
    std::string text = line_.substr(at_ + 1, close - at_ - 1);
    at_ = close + 1;
    return text;
  }

  // The next word when it is `keyword`, which is then consumed.
  bool take(const std::string& keyword) {
    skip_blanks();
    const std::size_t saved = at_;
    if (!at_end() && word("") == keyword) return true;
    at_ = saved;
    return false;
  }

  // The rest of the line, blanks at its ends left out; a Problem when it is empty.
  std::string rest(const std::string& expected) {
    skip_blanks();
    std::string text = line_.substr(at_);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    if (text.empty()) throw Problem{"expected " + expected};
    at_ = line_.size();
    return text;
  }

  void finish() {
    if (!at_end()) throw Problem{"expected the end of the line, not '" + word("") + "'"};
  }

 private:
  void skip_blanks() {
    while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t')) ++at_;
  }

  std::string line_;
  std::size_t at_ = 0;
};

bool parse_int(std::string_view text, int& value) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  return problem == std::errc{} && end == text.data() + text.size() && !text.empty();
}

int number(Words& words, const std::string& expected, int low, int high) {
  const std::string text = words.word(expected);
  int value = 0;
  if (!parse_int(text, value) || value < low || value > high) {
    throw Problem{"expected " + expected + " (" + std::to_string(low) + " to " +
                  std::to_string(high) + "), not '" + text + "'"};
  }
  return value;
}

void point(Words& words, const std::string& expected, std::int16_t& x, std::int16_t& y) {
  const std::string text = words.word(expected + " X,Y");
  const std::size_t comma = text.find(',');
  int a = 0;
  int b = 0;
  if (comma == std::string::npos || !parse_int(std::string_view(text).substr(0, comma), a) ||
      !parse_int(std::string_view(text).substr(comma + 1), b) || a < -kMaxCoordinate ||
      a > kMaxCoordinate || b < -kMaxCoordinate || b > kMaxCoordinate) {
    throw Problem{"expected " + expected + " as X,Y, not '" + text + "'"};
  }
  x = static_cast<std::int16_t>(a);
  y = static_cast<std::int16_t>(b);
}

Box box(Words& words, const std::string& expected) {
  Box b{};
  point(words, expected + "'s first corner", b.x1, b.y1);
  point(words, expected + "'s second corner", b.x2, b.y2);
  return b;
}

std::uint16_t colour(Words& words, const std::string& expected) {
  const std::string text = words.word(expected);
  for (std::uint16_t c = 0; c < 16; ++c) {
    if (text == kColourNames[c]) return c;
  }
  int value = 0;
  if (parse_int(text, value) && value >= 0 && value <= 15) return static_cast<std::uint16_t>(value);
  throw Problem{"expected " + expected + " (a colour name such as white, or 0 to 15), not '" +
                text + "'"};
}

void scenes(const std::string& text, int& first, int& last) {
  const std::size_t dash = text.find('-');
  const bool ok = dash == std::string::npos
                      ? parse_int(text, first) && (last = first, true)
                      : parse_int(std::string_view(text).substr(0, dash), first) &&
                            parse_int(std::string_view(text).substr(dash + 1), last);
  if (!ok || first < 1 || last > kSceneCount || first > last) {
    throw Problem{"expected scenes as N or FIRST-LAST within 1-60, not '" + text + "'"};
  }
}

class Reader {
 public:
  Reader(const GlyphFile& glyphs, LessonFolder& folder) : glyphs_(glyphs), folder_(folder) {}

  void statement(int line, Words& words) {
    line_ = line;
    const std::string keyword = words.word("a statement");
    if (context_ == Context::kTitle && keyword == "char") return title_character(words);
    if (context_ == Context::kStage && stage_statement(keyword, words)) return;
    if (context_ == Context::kApparatus && apparatus_statement(keyword, words)) return;
    if (keyword == "title") {
      words.finish();
      context_ = Context::kTitle;
    } else if (keyword == "stage") {
      stage_ = static_cast<CaptionStage>(number(words, "a stage number", 1, kMaxStage));
      words.finish();
      for (const auto& [declared, at] : stage_lines_) {
        if (declared == stage_) {
          throw Problem{"stage " + std::to_string(stage_) + " is declared again (first at line " +
                        std::to_string(at) + ")"};
        }
      }
      stage_lines_.emplace_back(stage_, line);
      folder_.caption_areas.push_back({stage_, {}, {}, false});
      area_parts_.push_back(0);
      context_ = Context::kStage;
    } else if (keyword == "run") {
      run(words);
    } else if (keyword == "conclusion") {
      point(words, "the conclusion's place", folder_.conclusion_x, folder_.conclusion_y);
      folder_.conclusion = text(words.rest("the conclusion's text"));
      folder_.has_conclusion = true;
      folder_.conclusion_line = line;
    } else if (keyword == "extra-clear") {
      folder_.extra_clear_box = box(words, "the extra-clear box");
      words.finish();
    } else if (keyword == "indicator") {
      if (!words.take("from")) throw Problem{"expected 'from' and a scene after 'indicator'"};
      folder_.first_indicator_scene =
          static_cast<std::int16_t>(number(words, "the indicator's first scene", 1, kSceneCount));
      words.finish();
    } else if (keyword == "apparatus") {
      ApparatusPart part;
      if (!words.at_end()) scenes(words.word("scenes"), part.first, part.last);
      words.finish();
      folder_.apparatus.push_back(part);
      context_ = Context::kApparatus;
    } else if (keyword == "particle") {
      particle(words);
    } else if (keyword == "compartment") {
      CompartmentDeclaration compartment;
      compartment.name = words.name("the compartment's name");
      compartment.box = box(words, "the compartment's box");
      if (words.take("scenes")) {
        scenes(words.word("the compartment's scenes"), compartment.first, compartment.last);
      }
      compartment.line = line;
      words.finish();
      folder_.compartments.push_back(compartment);
    } else if (keyword == "electrode") {
      electrode(words);
    } else if (keyword == "ion-pair") {
      IonPairDeclaration pair;
      pair.compartment = words.name("the ion pair's compartment");
      pair.cation = words.word("the element of the cation, such as K");
      pair.anion = words.word("the element of the anion, such as N");
      pair.line = line;
      words.finish();
      folder_.ion_pairs.push_back(pair);
    } else if (keyword == "equilibrium") {
      EquilibriumDeclaration equilibrium;
      equilibrium.compartment = words.name("the equilibrium's compartment");
      scenes(words.word("the equilibrium's scenes"), equilibrium.first, equilibrium.last);
      equilibrium.line = line;
      words.finish();
      folder_.equilibria.push_back(equilibrium);
    } else if (keyword == "added") {
      AdditionDeclaration addition;
      addition.scene = number(words, "the scene the solid is added at", 1, kSceneCount);
      addition.formula = words.word("the formula of the solid added, such as NaCl");
      addition.line = line;
      words.finish();
      folder_.additions.push_back(addition);
    } else if (keyword == "largest-step") {
      folder_.largest_step = number(words, "the largest step in pixels", 1, kMaxCoordinate);
      words.finish();
    } else {
      throw Problem{
          "expected a statement (title, stage, run, conclusion, extra-clear, indicator, "
          "apparatus, particle, compartment, electrode, ion-pair, equilibrium, added, "
          "largest-step" +
          std::string(context_hint()) + "), not '" + keyword + "'"};
    }
  }

  // What every declared stage must have once the whole file is read.
  void finish() {
    for (std::size_t i = 0; i < folder_.caption_areas.size(); ++i) {
      if (area_parts_[i] != 3) {
        line_ = stage_lines_[i].second;
        throw Problem{"stage " + std::to_string(folder_.caption_areas[i].stage) +
                      " needs both 'clear' and 'viewport'"};
      }
    }
    for (std::size_t i = 0; i < folder_.runs.size(); ++i) {
      line_ = folder_.run_lines[i];
      const Run& r = folder_.runs[i];
      if (r.stage != 0 && !has_stage(r.stage)) {
        throw Problem{"the run names stage " + std::to_string(r.stage) + ", which is not declared"};
      }
      if (r.conclusion_before && !folder_.has_conclusion) {
        throw Problem{"the run writes the conclusion line, but no 'conclusion' is declared"};
      }
    }
    for (const IonPairDeclaration& pair : folder_.ion_pairs) {
      line_ = pair.line;
      need_compartment(pair.compartment);
    }
    for (const EquilibriumDeclaration& equilibrium : folder_.equilibria) {
      line_ = equilibrium.line;
      need_compartment(equilibrium.compartment);
    }
    if (folder_.title.empty()) {
      line_ = 0;
      throw Problem{"no title: expected 'title' and its characters"};
    }
    if (folder_.runs.empty()) {
      line_ = 0;
      throw Problem{"no run: expected at least one 'run'"};
    }
  }

  int line() const { return line_; }

 private:
  enum class Context { kTop, kTitle, kStage, kApparatus };

  const char* context_hint() const {
    switch (context_) {
      case Context::kTitle:
        return ", or char in the title";
      case Context::kStage:
        return ", or clear, viewport, text, legend, equation in a stage";
      case Context::kApparatus:
        return ", or mode, colour, line, arc, fill, bar, text, equation in an apparatus";
      case Context::kTop:
        break;
    }
    return "";
  }

  void need_compartment(const std::string& name) const {
    for (const CompartmentDeclaration& compartment : folder_.compartments) {
      if (compartment.name == name) return;
    }
    throw Problem{"no compartment is named '" + name + "'"};
  }

  bool has_stage(CaptionStage stage) const {
    for (const CaptionArea& area : folder_.caption_areas) {
      if (area.stage == stage) return true;
    }
    return false;
  }

  ShortText text(const std::string& utf8) {
    std::string bytes;
    char32_t bad = 0;
    if (!to_gb2312_text(utf8, glyphs_, bytes, bad)) {
      if (bad < 0x80) {
        throw Problem{"the character '" + utf8_character(bad) +
                      "' is not in the glyph file: captions take full-width signs (Ａ, １, "
                      "＋, and '　' for a blank) instead of ASCII ones"};
      }
      throw Problem{"the character '" + utf8_character(bad) +
                    "' is not in the glyph file (GB2312 Chinese characters and full-width "
                    "signs only)"};
    }
    if (bytes.size() > ShortText::kCapacity) {
      throw Problem{"the text is " + std::to_string(bytes.size() / 2) +
                    " characters long; at most 127 are kept"};
    }
    for (std::size_t i = 0; i + 1 < bytes.size(); i += kGlyphCodeBytes) {
      folder_.glyph_codes.insert(static_cast<std::uint16_t>(
          static_cast<std::uint8_t>(bytes[i]) << 8 | static_cast<std::uint8_t>(bytes[i + 1])));
    }
    return ShortText(bytes);
  }

  void title_character(Words& words) {
    TitleCharacter character{};
    point(words, "the character's place", character.x, character.y);
    character.colour = colour(words, "the character's colour");
    character.text = text(words.rest("the title's character"));
    folder_.title.push_back(character);
  }

  bool stage_statement(const std::string& keyword, Words& words) {
    CaptionArea& area = folder_.caption_areas.back();
    if (keyword == "clear" || keyword == "viewport") {
      (keyword == "clear" ? area.clear : area.viewport) = box(words, "the " + keyword + " box");
      words.finish();
      area_parts_.back() |= keyword == "clear" ? 1 : 2;
    } else if (keyword == "text") {
      caption_text(words);
    } else if (keyword == "legend") {
      LegendRow row{};
      row.stage = stage_;
      row.sprite = sprite(words.word("the legend's sprite"));
      point(words, "the sprite's place", row.image_x, row.image_y);
      point(words, "the name's place", row.name_x, row.name_y);
      row.name = text(words.rest("the legend's name"));
      folder_.legend.push_back(row);
      area.legend = true;
    } else if (keyword == "equation") {
      EquationDeclaration equation;
      equation.stage = stage_;
      point(words, "the equation's place", equation.x, equation.y);
      equation.text = equation_text(words);
      folder_.equations.push_back(equation);
    } else {
      return false;
    }
    return true;
  }

  // A caption line, cut where [ and ] mark its emphasis into lines of the engine's table.
  void caption_text(Words& words) {
    std::int16_t x = 0;
    std::int16_t y = 0;
    point(words, "the text's place", x, y);
    const auto scale = static_cast<std::int16_t>(number(words, "the text's scale", 1, kMaxScale));
    std::uint16_t background = kBlack;
    if (words.take("on")) background = colour(words, "the text's background colour");
    const std::string utf8 = words.rest("the caption's text");
    std::string part;
    bool emphasis = false;
    int column = x;
    auto flush = [&] {
      if (part.empty()) return;
      const ShortText bytes = text(part);
      folder_.caption_lines.push_back({stage_, static_cast<std::int16_t>(column), y, scale,
                                       emphasis ? kRed : background, bytes});
      folder_.caption_line_lines.push_back(line_);
      column += kGlyphStep * (bytes.length / 2);
      part.clear();
    };
    for (const char c : utf8) {
      if (c == '[' || c == ']') {
        if ((c == '[') == emphasis) {
          throw Problem{std::string("a '") + c + "' " +
                        (emphasis ? "inside an emphasis" : "without its '['")};
        }
        flush();
        emphasis = !emphasis;
      } else {
        part.push_back(c);
      }
    }
    if (emphasis) throw Problem{"an emphasis '[' without its ']'"};
    flush();
  }

  // An equation's text: printable ASCII, as the built-in font has it.
  static std::string equation_text(Words& words) {
    std::string text = words.rest("the equation, such as Zn - 2e^- = Zn^2+");
    for (const char c : text) {
      if (c < ' ' || c > '~') {
        throw Problem{
            "an equation is written in ASCII (^ for a charge, _ for a count, ! for a "
            "gas), not '" +
            text + "'"};
      }
    }
    return text;
  }

  int sprite(const std::string& name) {
    int value = 0;
    if (parse_int(name, value)) {
      for (const auto& [each, n] : folder_.sprite_numbers) {
        if (n == value) return value;
      }
    } else if (const auto found = folder_.sprite_numbers.find(name);
               found != folder_.sprite_numbers.end()) {
      return found->second;
    }
    throw Problem{"expected a sprite of sprites/ (its name or number), not '" + name + "'"};
  }

  void run(Words& words) {
    Run r{};
    int first = 0;
    int last = 0;
    scenes(words.word("the run's scenes"), first, last);
    r.first = static_cast<std::int16_t>(first);
    r.last = static_cast<std::int16_t>(last);
    if (!words.take("pause")) throw Problem{"expected 'pause' and milliseconds after the scenes"};
    const int ms = number(words, "the pause in milliseconds", 0, kMaxPauseUnits * kPauseUnitMs);
    if (ms % kPauseUnitMs != 0) {
      throw Problem{"expected the pause as a multiple of 5 milliseconds, not " +
                    std::to_string(ms)};
    }
    r.delay_unit = static_cast<std::int16_t>(ms / kPauseUnitMs);
    if (!words.take("box")) throw Problem{"expected 'box' and the box the run clears"};
    r.box = box(words, "the run's box");
    while (!words.at_end()) {
      const std::string option = words.word("");
      if (option == "stage") {
        r.stage = static_cast<CaptionStage>(number(words, "a stage number", 1, kMaxStage));
      } else if (option == "conclusion") {
        r.conclusion_before = true;
      } else if (option == "prompt") {
        r.prompt_after = true;
      } else if (option == "extra-clear") {
        r.extra_clear = true;
      } else {
        throw Problem{"expected stage N, conclusion, prompt or extra-clear, not '" + option + "'"};
      }
    }
    folder_.runs.push_back(r);
    folder_.run_lines.push_back(line_);
    context_ = Context::kTop;
  }

  bool apparatus_statement(const std::string& keyword, Words& words) {
    DrawCommand command;
    command.line = line_;
    std::int16_t* v = command.values;
    using Op = DrawCommand::Op;
    if (keyword == "mode") {
      command.op = Op::kMode;
      const std::string mode = words.word("the write mode: copy, xor or or");
      if (mode == "copy") {
        v[0] = kCopyMode;
      } else if (mode == "xor") {
        v[0] = kXorMode;
      } else if (mode == "or") {
        v[0] = kOrMode;
      } else {
        throw Problem{"expected the write mode copy, xor or or, not '" + mode + "'"};
      }
    } else if (keyword == "colour" || keyword == "fill") {
      command.op = keyword == "colour" ? Op::kColour : Op::kFill;
      v[0] = static_cast<std::int16_t>(colour(words, "the " + keyword + " colour"));
    } else if (keyword == "line" || keyword == "bar") {
      command.op = keyword == "line" ? Op::kLine : Op::kBar;
      const Box b = box(words, "the " + keyword + "'s");
      v[0] = b.x1, v[1] = b.y1, v[2] = b.x2, v[3] = b.y2;
    } else if (keyword == "arc") {
      command.op = Op::kArc;
      point(words, "the arc's centre", v[0], v[1]);
      v[2] = static_cast<std::int16_t>(number(words, "the start angle", 0, 360));
      v[3] = static_cast<std::int16_t>(number(words, "the end angle", 0, 360));
      v[4] = static_cast<std::int16_t>(number(words, "the radius", 0, kMaxCoordinate));
    } else if (keyword == "text") {
      command.op = Op::kText;
      point(words, "the text's place", v[0], v[1]);
      v[2] = static_cast<std::int16_t>(number(words, "the text's scale", 1, kMaxScale));
      v[3] = static_cast<std::int16_t>(colour(words, "the text's colour"));
      if (words.take("on")) command.background = colour(words, "the text's background colour");
      command.text = text(words.rest("the text"));
      folder_.apparatus.back().commands.push_back(command);
      return true;
    } else if (keyword == "equation") {
      command.op = Op::kEquation;
      point(words, "the equation's place", v[0], v[1]);
      v[2] = static_cast<std::int16_t>(colour(words, "the equation's colour"));
      command.equation = equation_text(words);
      folder_.apparatus.back().commands.push_back(command);
      return true;
    } else {
      return false;
    }
    words.finish();
    folder_.apparatus.back().commands.push_back(command);
    return true;
  }

  void particle(Words& words) {
    ParticleDeclaration p;
    p.line = line_;
    p.sprite = sprite(words.word("the particle's sprite"));
    p.formula = words.word("the particle's formula, such as H2O or Cl (e for an electron)");
    if (p.formula == "e") p.formula.clear();
    const std::string charge = words.word("the particle's charge, such as 0, 1+ or 2-");
    int size = 0;
    const char sign = charge.back();
    if (charge == "0") {
      p.charge = 0;
    } else if ((sign == '+' || sign == '-') &&
               parse_int(std::string_view(charge).substr(0, charge.size() - 1), size) &&
               size >= 1 && size <= 9) {
      p.charge = sign == '+' ? size : -size;
    } else {
      throw Problem{"expected the particle's charge as 0, or 1 to 9 and + or -, not '" + charge +
                    "'"};
    }
    words.finish();
    folder_.particles.push_back(p);
  }

  void electrode(Words& words) {
    ElectrodeDeclaration e;
    e.line = line_;
    e.name = words.name("the electrode's name");
    const std::string kind = words.word("cathode or anode");
    if (kind != "cathode" && kind != "anode") {
      throw Problem{"expected cathode or anode after the electrode's name, not '" + kind + "'"};
    }
    e.cathode = kind == "cathode";
    scenes(words.word("the electrode's scenes"), e.first, e.last);
    e.sprite = sprite(words.word("the sprite that the electrode makes or uses up"));
    e.electrons = number(words, "the electrons for each particle", -9, 9);
    words.finish();
    folder_.electrodes.push_back(e);
  }

  const GlyphFile& glyphs_;
  LessonFolder& folder_;
  Context context_ = Context::kTop;
  CaptionStage stage_ = 0;
  std::vector<std::pair<CaptionStage, int>> stage_lines_;
  std::vector<int> area_parts_;  // bit 1: clear given, bit 2: viewport given
  int line_ = 0;
};

// The sprite numbers by name from the file names NN-name.txt of the sprite folder.
void read_sprite_names(const std::string& dir, std::map<std::string, int>& names) {
  std::error_code failure;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(dir) / kSpriteFolderName, failure)) {
    const std::string file = entry.path().filename().string();
    const std::size_t dash = file.find('-');
    int n = 0;
    if (dash == std::string::npos || file.size() < 4 || file.substr(file.size() - 4) != ".txt" ||
        !parse_int(std::string_view(file).substr(0, dash), n)) {
      continue;
    }
    names.emplace(file.substr(dash + 1, file.size() - 4 - dash - 1), n);
  }
}

const LessonFolder* drawn_folder = nullptr;

void draw_drawn_folder(int s) {
  if (drawn_folder != nullptr) draw_folder_apparatus(*drawn_folder, s);
}

}  // namespace

bool read_lesson_folder(const std::string& dir, const GlyphFile& glyphs, LessonFolder& folder,
                        std::string& error) {
  folder = {};
  folder.folder = dir;
  std::filesystem::path path(dir);
  folder.name = (path.has_filename() ? path : path.parent_path()).filename().string();
  const std::string file = (path / kLessonFileName).string();
  std::string bytes;
  if (!read_whole_file(file, bytes)) {
    error = file + ": cannot be read (is " + dir + " a lesson folder?)";
    return false;
  }
  read_sprite_names(dir, folder.sprite_numbers);
  Reader reader(glyphs, folder);
  std::string_view text;
  std::size_t at = 0;
  int line = 0;
  try {
    while (next_line(bytes, at, text)) {
      ++line;
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      if (const std::size_t hash = text.find('#'); hash != std::string::npos) {
        text = text.substr(0, hash);
      }
      Words words{std::string(text)};
      if (words.at_end()) continue;
      reader.statement(line, words);
    }
    reader.finish();
  } catch (const Problem& problem) {
    error = file + ": " +
            (reader.line() > 0 ? "line " + std::to_string(reader.line()) + ": " : "") +
            problem.what;
    return false;
  }
  for (const ParticleDeclaration& p : folder.particles) {
    folder.particle_table.push_back({p.sprite, p.formula, p.charge});
  }
  for (const EquationDeclaration& e : folder.equations) {
    folder.equation_table.push_back({e.stage, e.x, e.y, e.text});
  }
  for (const CompartmentDeclaration& c : folder.compartments) {
    folder.compartment_table.push_back(
        {c.name, static_cast<std::int16_t>(c.first), static_cast<std::int16_t>(c.last), c.box});
  }
  for (const ElectrodeDeclaration& e : folder.electrodes) {
    folder.electrode_table.push_back({e.name, e.cathode, static_cast<std::int16_t>(e.first),
                                      static_cast<std::int16_t>(e.last), e.sprite, e.electrons});
  }
  for (const IonPairDeclaration& p : folder.ion_pairs) {
    folder.ion_pair_table.push_back({p.compartment, p.cation, p.anion});
  }
  for (const EquilibriumDeclaration& e : folder.equilibria) {
    folder.equilibrium_table.push_back(
        {e.compartment, static_cast<std::int16_t>(e.first), static_cast<std::int16_t>(e.last)});
  }
  for (const AdditionDeclaration& a : folder.additions) {
    folder.addition_table.push_back({static_cast<std::int16_t>(a.scene), a.formula});
  }
  return true;
}

void draw_folder_apparatus(const LessonFolder& folder, int s) {
  using Op = DrawCommand::Op;
  for (const ApparatusPart& part : folder.apparatus) {
    if (s < part.first || s > part.last) continue;
    for (const DrawCommand& c : part.commands) {
      const std::int16_t* v = c.values;
      switch (c.op) {
        case Op::kMode:
          SetWriteMode(v[0]);
          break;
        case Op::kColour:
          SetColor(static_cast<std::uint16_t>(v[0]));
          break;
        case Op::kLine:
          Line(v[0], v[1], v[2], v[3]);
          break;
        case Op::kArc:
          Arc(v[0], v[1], static_cast<std::uint16_t>(v[2]), static_cast<std::uint16_t>(v[3]),
              static_cast<std::uint16_t>(v[4]));
          break;
        case Op::kFill:
          SetFillStyle(kSolidFill, static_cast<std::uint16_t>(v[0]));
          break;
        case Op::kBar:
          Bar(v[0], v[1], v[2], v[3]);
          break;
        case Op::kText:
          write_glyphs(v[0], v[1], c.text, v[2], v[2], c.background,
                       static_cast<std::uint16_t>(v[3]));
          break;
        case Op::kEquation:
          write_equation(v[0], v[1], c.equation, static_cast<std::uint16_t>(v[2]));
          break;
      }
    }
  }
}

Lesson folder_lesson(const LessonFolder& folder, const GlyphFile& glyphs, const char* sprite_file,
                     const char* scene_file) {
  drawn_folder = &folder;
  Lesson table{};
  table.name = folder.name;
  table.title = folder.title;
  table.caption_areas = folder.caption_areas;
  table.caption_lines = folder.caption_lines;
  table.equations = folder.equation_table;
  table.legend = folder.legend;
  table.runs = folder.runs;
  table.conclusion = folder.conclusion;
  table.conclusion_x = folder.conclusion_x;
  table.conclusion_y = folder.conclusion_y;
  table.glyphs = glyphs.view();
  table.sprite_file = sprite_file;
  table.scene_file = scene_file;
  table.draw_apparatus = draw_drawn_folder;
  table.extra_clear_box = folder.extra_clear_box;
  table.first_indicator_scene = folder.first_indicator_scene;
  table.chemistry = {.particles = folder.particle_table,
                     .largest_step = folder.largest_step,
                     .compartments = folder.compartment_table,
                     .electrode_reactions = folder.electrode_table,
                     .ion_pairs = folder.ion_pair_table,
                     .equilibria = folder.equilibrium_table,
                     .additions = folder.addition_table};
  return table;
}

const char* colour_name(std::uint16_t colour) {
  return colour < 16 ? kColourNames[colour] : "white";
}

}  // namespace lesson
