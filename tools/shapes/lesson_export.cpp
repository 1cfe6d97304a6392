// The exporter of compiled lesson tables as lesson folders.
#include "tools/shapes/lesson_export.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "lesson/folder.h"
#include "platform/graphics/graph.h"
#include "tools/shapes/sprite_source.h"

namespace shapes {
namespace {

namespace fs = std::filesystem;

// The beaker of lesson/frames.cpp (draw_beaker), command for command.
constexpr char kBeakerCommands[] =
    "apparatus\n"
    "  mode or\n"
    "  colour white\n"
    "  line 50,310 50,150\n"
    "  line 50,150 550,150\n"
    "  line 550,150 550,310\n"
    "  line 62,320 538,320\n"
    "  arc 62,310 180 270 12\n"
    "  arc 538,310 270 360 12\n"
    "  colour lightcyan\n"
    "  line 51,175 549,175\n";

// Turns table values into the text of lesson.txt and keeps the problem that stopped it.
// export_lesson fills both maps before lesson_text runs; without `characters`, every text of two
// bytes or more would be refused. `error` is set beside each false result and is read once
// lesson_text comes back empty.
struct Writer {
  std::map<std::uint16_t, char32_t> characters;
  std::map<int, std::string> sprite_names;
  std::string error;

  // The UTF-8 form of a text of GB2312 bytes.
  bool utf8(const ShortText& text, std::string& out) {
    out.clear();
    // Two bytes make one code, high byte first: 0x12 and 0x34 give 0x1234. The bound k + 1 keeps
    // an odd last byte from being paired with one past the end. An empty text gives an empty
    // string and counts as written.
    for (int k = 0; k + 1 < text.length; k += 2) {
      const auto code = static_cast<std::uint16_t>(text[k] << 8 | text[k + 1]);
      const auto found = characters.find(code);
      if (found == characters.end()) {
        error = "a text holds the code " + std::to_string(code) +
                ", which is no character of the glyph file";
        return false;
      }
      out += lesson::utf8_character(found->second);
    }
    // Tested after the pairs, so an unknown code is reported before an odd length. `out` then
    // holds part of the text, which callers drop.
    if (text.length % 2 != 0) {
      error = "a text of an odd number of bytes cannot be written as characters";
      return false;
    }
    return true;
  }

  // A number without a picture is written as the number itself, so an unknown sprite does not stop
  // the export.
  std::string sprite(int n) const {
    const auto found = sprite_names.find(n);
    return found != sprite_names.end() ? found->second : std::to_string(n);
  }
};

std::string point(int x, int y) {
  return std::to_string(x) + "," + std::to_string(y);
}

std::string box(const lesson::Box& b) {
  return point(b.x1, b.y1) + " " + point(b.x2, b.y2);
}

// A single scene is written without a dash: 3 and 3 give "3", 3 and 7 give "3-7".
std::string scenes(int first, int last) {
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

// Picks the lines, rows and equations of this stage out of lists that cover the whole lesson,
// keeping their table order. On false `w.error` is set and `out` may hold half a stage, which
// lesson_text throws away.
bool write_stage(Writer& w, const lesson::Lesson& table, const lesson::CaptionArea& area,
                 std::ostream& out) {
  out << "\nstage " << area.stage << "\n";
  out << "  clear " << box(area.clear) << "\n";
  out << "  viewport " << box(area.viewport) << "\n";
  std::string text;
  for (const lesson::CaptionLine& line : table.caption_lines) {
    if (line.stage != area.stage) continue;
    if (!w.utf8(line.text, text)) return false;
    out << "  text " << point(line.x, line.y) << " " << line.scale;
    // Black is left unsaid, so a text line without "on" stands for a black background.
    if (line.background != kBlack) out << " on " << lesson::colour_name(line.background);
    out << " " << text << "\n";
  }
  bool rows = false;
  for (const lesson::LegendRow& row : table.legend) {
    if (row.stage != area.stage) continue;
    if (!w.utf8(row.name, text)) return false;
    out << "  legend " << w.sprite(row.sprite) << " " << point(row.image_x, row.image_y) << " "
        << point(row.name_x, row.name_y) << " " << text << "\n";
    rows = true;
  }
  for (const lesson::EquationLine& equation : table.equations) {
    if (equation.stage == area.stage) {
      out << "  equation " << point(equation.x, equation.y) << " " << equation.text << "\n";
    }
  }
  // The legend flag has no word of its own in the written stage; only the rows can show it. Flag
  // and rows must therefore agree, or the folder would describe a different stage from the
  // table's.
  if (rows != area.legend) {
    w.error = "stage " + std::to_string(area.stage) +
              (area.legend ? " draws a legend without rows" : " has legend rows it never draws") +
              ", which a folder cannot say";
    return false;
  }
  return true;
}

// A charge as lesson.txt writes it: 0, 1+, 2-.
std::string charge_text(int charge) {
  // Zero has no sign; otherwise the sign follows the size, so -2 gives "2-" and 1 gives "1+".
  if (charge == 0) return "0";
  return std::to_string(charge > 0 ? charge : -charge) + (charge > 0 ? "+" : "-");
}

// A name as lesson.txt writes it: in double quotes when it has blanks.
std::string name_text(std::string_view name) {
  if (name.find_first_of(" \t") == std::string_view::npos) return std::string(name);
  std::string quoted(1, '"');
  quoted.append(name).push_back('"');
  return quoted;
}

// The particles, the compartments, the electrodes, the ion pairs, the equilibria, the solid added
// and the largest step that the checker counts with.
void write_chemistry(const Writer& w, const lesson::Chemistry& chemistry, std::ostream& out) {
  // A lesson with neither particles nor a largest step gets no chemistry part, not even its
  // heading.
  if (chemistry.particles.empty() && chemistry.largest_step == 0) return;
  out << "\n# What the checker counts: the particles and their charges";
  if (!chemistry.compartments.empty()) out << ", the compartments";
  if (!chemistry.electrode_reactions.empty()) out << ", the electrodes";
  if (!chemistry.ion_pairs.empty()) out << ", the ion pairs";
  if (!chemistry.equilibria.empty()) out << ", the equilibria";
  if (!chemistry.additions.empty()) out << ", the solid added";
  out << ".\n";
  for (const lesson::Particle& particle : chemistry.particles) {
    // An empty formula is written as "e", so that the line still has a word between the sprite and
    // the charge.
    out << "particle " << w.sprite(particle.sprite) << " "
        << (particle.formula.empty() ? std::string_view("e") : particle.formula) << " "
        << charge_text(particle.charge) << "\n";
  }
  for (const lesson::Compartment& compartment : chemistry.compartments) {
    out << "compartment " << name_text(compartment.name) << " " << box(compartment.box);
    // The range is written only when it is narrower than the whole lesson, scene 1 to kSceneCount;
    // a line without "scenes" covers them all.
    if (compartment.first != 1 || compartment.last != lesson::kSceneCount) {
      out << " scenes " << scenes(compartment.first, compartment.last);
    }
    out << "\n";
  }
  for (const lesson::ElectrodeReaction& reaction : chemistry.electrode_reactions) {
    out << "electrode " << name_text(reaction.electrode) << " "
        << (reaction.cathode ? "cathode " : "anode ") << scenes(reaction.first, reaction.last)
        << " " << w.sprite(reaction.sprite) << " " << reaction.electrons << "\n";
  }
  for (const lesson::IonPair& pair : chemistry.ion_pairs) {
    out << "ion-pair " << name_text(pair.compartment) << " " << pair.cation << " " << pair.anion
        << "\n";
  }
  for (const lesson::Equilibrium& equilibrium : chemistry.equilibria) {
    out << "equilibrium " << name_text(equilibrium.compartment) << " "
        << scenes(equilibrium.first, equilibrium.last) << "\n";
  }
  for (const lesson::Addition& addition : chemistry.additions) {
    out << "added " << addition.scene << " " << addition.formula << "\n";
  }
  if (chemistry.largest_step != 0) out << "largest-step " << chemistry.largest_step << "\n";
}

// An empty result means failure, with the reason in `w.error`. Success can't be mistaken for it,
// because the text begins with the heading comment whatever the table holds.
std::string lesson_text(Writer& w, const lesson::Lesson& table) {
  std::ostringstream out;
  out << "# The lesson `" << table.name << "` as a lesson folder: GENERATED by `shapes export "
      << table.name << "` from its\n# compiled tables (" << table.name
      << "/); change those and export again rather than editing here.\n# The grammar is "
         "documented in lesson/folder.cpp and docs/authoring.md.\n\n";
  out << "title\n";
  std::string text;
  for (const lesson::TitleCharacter& character : table.title) {
    if (!w.utf8(character.text, text)) return "";
    out << "  char " << point(character.x, character.y) << " "
        << lesson::colour_name(character.colour) << " " << text << "\n";
  }
  for (const lesson::CaptionArea& area : table.caption_areas) {
    if (!write_stage(w, table, area, out)) return "";
  }
  out << "\n";
  if (!table.conclusion.empty()) {
    if (!w.utf8(table.conclusion, text)) return "";
    out << "conclusion " << point(table.conclusion_x, table.conclusion_y) << " " << text << "\n";
  }
  const lesson::Box& extra = table.extra_clear_box;
  // A box of four zeros stands for no extra box; one coordinate other than zero is enough to have
  // it written.
  if (extra.x1 != 0 || extra.y1 != 0 || extra.x2 != 0 || extra.y2 != 0) {
    out << "extra-clear " << box(extra) << "\n";
  }
  if (table.first_indicator_scene > 0) {
    out << "indicator from " << table.first_indicator_scene << "\n";
  }
  out << "\n# scenes    pause      box                 what is around it\n";
  for (const lesson::Run& run : table.runs) {
    // The pause is written as five times the table's delay unit: a unit of 3 becomes "pause 15".
    out << "run " << scenes(run.first, run.last) << " pause " << run.delay_unit * 5 << " box "
        << box(run.box);
    if (run.stage != 0) out << " stage " << run.stage;
    if (run.conclusion_before) out << " conclusion";
    if (run.prompt_after) out << " prompt";
    if (run.extra_clear) out << " extra-clear";
    out << "\n";
  }
  // The table has its apparatus as code, so the commands are fetched by the lesson's name.
  // export_lesson has already refused a name that has none.
  out << "\n" << apparatus_commands(table.name);
  write_chemistry(w, table.chemistry, out);
  return out.str();
}

// The sections of `lesson` in the series' subtitle file, named without the lesson's name, each
// with the comment lines above it.
std::string lesson_subtitles(const std::string& all, std::string_view lesson) {
  // With the closing ": " in the prefix, a lesson whose name merely begins with this one does not
  // match.
  std::string prefix = "[";
  prefix.append(lesson).append(": ");
  std::istringstream in(all);
  std::string line;
  // Comment lines are held back here, since whether they belong to this lesson is known only when
  // the next section header is read.
  std::string comments;
  std::string out =
      "# English subtitles of the lesson, one section a place (see "
      "docs/authoring.md); written\n# by `shapes export " +
      std::string(lesson) + "` from data/subtitles/en.txt.\n";
  bool inside = false;
  while (std::getline(in, line)) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // test for a leading bracket; the tests below work the same way.
    if (line.rfind("[", 0) == 0) {
      inside = line.rfind(prefix, 0) == 0;
      // For the lesson `dissolve`, "[dissolve: title]" is written as "[title]": the prefix is cut
      // off and the bracket put back.
      if (inside) out += "\n" + comments + "[" + line.substr(prefix.size()) + "\n";
      comments.clear();
    } else if (line.rfind("#", 0) == 0) {
      // A divider ends the current section and drops the comments held so far, so neither runs on
      // into what follows it.
      if (line.rfind("# ---", 0) == 0) {
        inside = false;
        comments.clear();
      } else {
        // Held even inside a section: the comment goes out above the next header of this lesson,
        // unless a blank line, a divider or another lesson's header comes first.
        comments += line + "\n";
      }
    } else if (line.empty()) {
      // A blank line parts comments from a later header but does not end the section. It is not
      // copied; the line break written before each header separates the sections instead.
      comments.clear();
    } else if (inside) {
      out += line + "\n";
    }
  }
  return out;
}

// Closing before the test flushes the buffered bytes, so a write that fails only at that point
// still turns the result false.
bool write_file(const fs::path& path, const std::string& bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) error = path.string() + ": cannot be written";
  return static_cast<bool>(out);
}

// Replaces `bytes` with the whole file, unchanged by any line-end conversion; an empty file is a
// success with empty bytes.
bool read_file(const fs::path& path, std::string& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be read";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

}  // namespace

// The empty string is what export_lesson takes as "not written yet", so a further lesson becomes
// exportable once its commands are returned here.
std::string apparatus_commands(std::string_view name) {
  return name == "dissolve" ? kBeakerCommands : "";
}

// What can refuse the table, its apparatus, sprite sources and texts, is worked through before the
// disk is touched, so a refused export leaves an earlier folder as it was.
bool export_lesson(const lesson::Lesson& table, const lesson::GlyphFile& glyphs,
                   const ExportSources& sources, const std::string& dir, std::string& error) {
  if (apparatus_commands(table.name).empty()) {
    error = "the apparatus of " + std::string(table.name) +
            " is code; write it as drawing commands in tools/shapes/lesson_export.cpp first";
    return false;
  }
  Writer w;
  // The glyph file maps characters to codes and the writer needs the reverse; if two characters
  // share a code, the first one met stays.
  for (const auto& [character, code] : glyphs.gb2312) w.characters.emplace(code, character);
  std::vector<SpriteSource> sprites;
  if (!read_sprite_sources(sources.sprites, sprites, error)) return false;
  for (const SpriteSource& sprite : sprites) w.sprite_names.emplace(sprite.number, sprite.name);
  const std::string text = lesson_text(w, table);
  if (text.empty()) {
    error = w.error;
    return false;
  }
  std::error_code failure;
  const fs::path root(dir);
  // The old pictures go first, so that one renamed or dropped in the sources does not linger
  // beside the new ones. The source folder must not be this same folder, because it is read again
  // below.
  fs::remove_all(root / lesson::kSpriteFolderName, failure);
  fs::create_directories(root / lesson::kSpriteFolderName, failure);
  fs::create_directories(root / "subtitles", failure);
  if (failure) {
    error = dir + ": cannot be made: " + failure.message();
    return false;
  }
  std::string bytes;
  for (const auto& entry : fs::directory_iterator(sources.sprites)) {
    // The pictures are copied as raw files rather than written from the parsed `sprites`, which
    // keeps their text exactly; files with other extensions stay behind.
    if (entry.path().extension() != ".txt") continue;
    if (!read_file(entry.path(), bytes, error) ||
        !write_file(root / lesson::kSpriteFolderName / entry.path().filename(), bytes, error)) {
      return false;
    }
  }
  std::string subtitles;
  // The chain stops at the first failure with `error` naming that file; files written before it
  // stay in the folder.
  return write_file(root / lesson::kLessonFileName, text, error) &&
         read_file(sources.story, bytes, error) &&
         write_file(root / lesson::kStoryFileName, bytes, error) &&
         read_file(sources.subtitles, subtitles, error) &&
         write_file(root / "subtitles" / "en.txt", lesson_subtitles(subtitles, table.name), error);
}

}  // namespace shapes
