// The story language of data/scenes/story.txt and its evaluation into scenes.
//
// The text is read line by line; "#" starts a comment to the end of the line. Lines:
//
//   shell KIND DISTANCE      how far (pixels across) a shell water's anchor (its oxygen atom)
//                            stands from the centre of an ion of KIND, sodium or chloride
//   thermometer X,Y          the thermometer sprite's top-left corner, in every scene that has
//                            a level; its anchor is the foot of the tube
//   level SCENE H H ...      the liquid column of scene SCENE, SCENE + 1, ...: the sprite
//                            "column-H", standing on the tube's foot
//   actor NAME KIND          a new actor: sodium, chloride, water, or point (invisible, a frame
//                            of reference for others, such as a crystal moving as a whole), or
//                            the name of any other sprite, drawn as it is (an ion of another
//                            salt, an electron, a lamp)
//   SCENE POSITION [TURN]    a keyframe of the last actor, scenes in increasing order
//
// POSITION is where the actor's anchor stands:
//   X,Y                      a screen pixel
//   REF:DX,DY                DX, DY pixels from actor REF
//   REF@ANGLE                in the water shell of ion REF, ANGLE degrees clockwise from the
//                            right, at the shell distance of REF's kind (fewer rows than
//                            columns, since a pixel is taller than wide)
// TURN (water only) is where the hydrogens point: a compass direction e se s sw w nw n ne,
// fixed, or followed by "+" (a step of 45 degrees clockwise every scene), "-" (anticlockwise)
// or "~" (wandering: a step either way or none, the same every build); or ">REF": facing ion
// REF, oxygen towards a sodium ion, hydrogens towards a chloride ion. A keyframe without TURN
// keeps the turning of the one before; the first default is "s".
//
// An actor is in the scenes from its first keyframe to its last. Between two keyframes it moves
// in a straight line, both ends taken where they are in that scene, so a water gliding into the
// shell of a moving ion arrives in the shell. Each scene's placements are the actors present, in
// the order of the file; in a scene with a level, the thermometer and its column are entries 27
// and 28, after the first 26 actors.
#include "tools/shapes/story.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

#include "lesson/text_file.h"
#include "tools/shapes/messages.h"

namespace shapes {
namespace {

// A pixel of the 640 x 350 screen shown at 4:3 is this many times taller than wide.
constexpr double kPixelAspect = (3.0 / 350.0) / (4.0 / 640.0);
constexpr double kPi = 3.14159265358979323846;
constexpr double kLargestNumber = 32767;  // a coordinate of the scene file is 16-bit
constexpr const char* kCompass[8] = {"e", "se", "s", "sw", "w", "nw", "n", "ne"};

enum class Kind { kSodium, kChloride, kWater, kPoint, kSprite };

struct Position {
  enum class Form { kScreen, kOffset, kShell } form = Form::kScreen;
  double x = 0;  // the pixel, the offset, or the shell's angle in x
  double y = 0;
  std::string ref;
};

struct Turn {
  enum class Mode { kKeep, kFixed, kClockwise, kAnticlockwise, kWander, kFace } mode = Mode::kKeep;
  int direction = 2;  // 0 e, 1 se, 2 s, ... 7 ne
  std::string ref;
};

struct Keyframe {
  int scene = 0;
  Position position;
  Turn turn;
  int line = 0;
};

struct Actor {
  std::string name;
  Kind kind = Kind::kPoint;
  std::string sprite;  // the sprite of an actor of Kind::kSprite
  std::vector<Keyframe> keys;
  int line = 0;
};

struct Story {
  std::string path;
  std::vector<Actor> actors;
  std::map<std::string, std::size_t> index;
  double sodium_shell = 14;
  double chloride_shell = 20;
  std::optional<std::pair<int, int>> thermometer;
  std::map<int, int> levels;  // scene -> column height
};

struct Point {
  double x = 0;
  double y = 0;
};

bool parse_int(std::string_view text, int& value) {
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  return problem == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// True for a number as the story writes one: perhaps a minus, digits with at most one point
// among or after them, perhaps an exponent (e, perhaps a sign, digits).
bool is_plain_number(std::string_view text) {
  const auto is_digit = [&](std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
  };
  std::size_t at = text.starts_with('-') ? 1 : 0;
  bool digits = false;
  bool point = false;
  for (; is_digit(at) || (at < text.size() && text[at] == '.' && !point); ++at) {
    digits = digits || is_digit(at);
    point = point || text[at] == '.';
  }
  if (!digits) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!is_digit(at)) return false;
    while (is_digit(at)) ++at;
  }
  return at == text.size();
}

// A plain finite number of at most kLargestNumber either way. Read by strtod in the C locale
// that every program here keeps, since the browser build's standard library has no
// std::from_chars for a double.
bool parse_number(std::string_view text, double& value) {
  if (!is_plain_number(text)) return false;
  value = std::strtod(std::string(text).c_str(), nullptr);
  return std::isfinite(value) && std::fabs(value) <= kLargestNumber;
}

bool parse_pair(std::string_view text, double& x, double& y) {
  const std::size_t comma = text.find(',');
  return comma != std::string_view::npos && parse_number(text.substr(0, comma), x) &&
         parse_number(text.substr(comma + 1), y);
}

int compass_direction(std::string_view word) {
  for (int d = 0; d < 8; ++d) {
    if (word == kCompass[d]) return d;
  }
  return -1;
}

bool parse_position(std::string_view text, Position& position) {
  if (const std::size_t at = text.find('@'); at != std::string_view::npos) {
    position.form = Position::Form::kShell;
    position.ref = std::string(text.substr(0, at));
    return !position.ref.empty() && parse_number(text.substr(at + 1), position.x);
  }
  if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    position.form = Position::Form::kOffset;
    position.ref = std::string(text.substr(0, colon));
    return !position.ref.empty() && parse_pair(text.substr(colon + 1), position.x, position.y);
  }
  position.form = Position::Form::kScreen;
  return parse_pair(text, position.x, position.y);
}

bool parse_turn(std::string_view text, Turn& turn) {
  if (text.starts_with(">")) {
    turn.mode = Turn::Mode::kFace;
    turn.ref = std::string(text.substr(1));
    return !turn.ref.empty();
  }
  turn.mode = Turn::Mode::kFixed;
  if (text.ends_with("+")) turn.mode = Turn::Mode::kClockwise;
  if (text.ends_with("-")) turn.mode = Turn::Mode::kAnticlockwise;
  if (text.ends_with("~")) turn.mode = Turn::Mode::kWander;
  if (turn.mode != Turn::Mode::kFixed) text.remove_suffix(1);
  turn.direction = compass_direction(text);
  return turn.direction >= 0;
}

// A kind of its own, or else the sprite of that name (checked when the scenes are built).
void parse_kind(const std::string& word, Actor& actor) {
  static const std::map<std::string, Kind> kinds = {{"sodium", Kind::kSodium},
                                                    {"chloride", Kind::kChloride},
                                                    {"water", Kind::kWater},
                                                    {"point", Kind::kPoint}};
  const auto found = kinds.find(word);
  actor.kind = found == kinds.end() ? Kind::kSprite : found->second;
  if (actor.kind == Kind::kSprite) actor.sprite = word;
}

// A line of the story split into its words, comment removed; its number for the messages.
struct StoryLine {
  std::vector<std::string> words;
  int number = 0;
};

// Each reader takes one line into the story; false with `problem` set when it is malformed.
using LineReader = bool (*)(const StoryLine& line, Story& story, std::string& problem);

bool read_shell(const StoryLine& line, Story& story, std::string& problem) {
  const auto& words = line.words;
  double distance = 0;
  if (words.size() != 3 || !parse_number(words[2], distance) ||
      (words[1] != "sodium" && words[1] != "chloride")) {
    problem = "expected \"shell sodium|chloride DISTANCE\"";
    return false;
  }
  (words[1] == "sodium" ? story.sodium_shell : story.chloride_shell) = distance;
  return true;
}

bool read_thermometer(const StoryLine& line, Story& story, std::string& problem) {
  double x = 0;
  double y = 0;
  if (line.words.size() != 2 || !parse_pair(line.words[1], x, y)) {
    problem = "expected \"thermometer X,Y\"";
    return false;
  }
  story.thermometer = {static_cast<int>(x), static_cast<int>(y)};
  return true;
}

bool read_level(const StoryLine& line, Story& story, std::string& problem) {
  const auto& words = line.words;
  int scene = 0;
  if (words.size() < 3 || !parse_int(words[1], scene)) {
    problem = "expected \"level SCENE HEIGHT HEIGHT ...\"";
    return false;
  }
  for (std::size_t i = 2; i < words.size(); ++i, ++scene) {
    int height = 0;
    if (!parse_int(words[i], height)) {
      problem = "'" + words[i] + "' is not a height";
      return false;
    }
    if (scene < 1 || scene > kScenes) {
      problem = "a level beyond scene 60";
      return false;
    }
    story.levels[scene] = height;
  }
  return true;
}

bool read_actor(const StoryLine& line, Story& story, std::string& problem) {
  Actor actor;
  actor.line = line.number;
  if (line.words.size() != 3) {
    problem = "expected \"actor NAME sodium|chloride|water|point|SPRITE\"";
    return false;
  }
  parse_kind(line.words[2], actor);
  actor.name = line.words[1];
  if (story.index.contains(actor.name)) {
    problem = "a second actor " + actor.name;
    return false;
  }
  story.index[actor.name] = story.actors.size();
  story.actors.push_back(std::move(actor));
  return true;
}

// A line that starts with no keyword: a keyframe of the last actor.
bool read_keyframe(const StoryLine& line, Story& story, std::string& problem) {
  const auto& words = line.words;
  Keyframe key;
  key.line = line.number;
  if (story.actors.empty()) {
    problem = "a keyframe before the first actor";
    return false;
  }
  Actor& actor = story.actors.back();
  if (!parse_int(words[0], key.scene) || key.scene < 1 || key.scene > kScenes) {
    problem = "'" + words[0] + "' is neither a keyword nor a scene 1..60";
  } else if (!actor.keys.empty() && key.scene <= actor.keys.back().scene) {
    problem = "scene " + words[0] + " of " + actor.name + " comes after its scene " +
              std::to_string(actor.keys.back().scene);
  } else if (words.size() < 2 || words.size() > 3 || !parse_position(words[1], key.position)) {
    problem = "expected \"SCENE X,Y|REF:DX,DY|REF@ANGLE [TURN]\"";
  } else if (words.size() == 3 && actor.kind != Kind::kWater) {
    problem = "only a water turns";
  } else if (words.size() == 3 && !parse_turn(words[2], key.turn)) {
    problem = "'" + words[2] + "' is no turn";
  } else {
    actor.keys.push_back(std::move(key));
    return true;
  }
  return false;
}

// The keywords that start a line, and their readers; any other line is a keyframe.
constexpr struct {
  std::string_view keyword;
  LineReader read;
} kStoryKeywords[] = {
    {"shell", read_shell},
    {"thermometer", read_thermometer},
    {"level", read_level},
    {"actor", read_actor},
};

LineReader reader_of(const std::string& head) {
  for (const auto& entry : kStoryKeywords) {
    if (entry.keyword == head) return entry.read;
  }
  return read_keyframe;
}

bool read_story(const std::string& path, Story& story, std::string& error) {
  std::error_code problem;
  if (std::filesystem::is_directory(path, problem)) {
    error = path + ": is a folder, not a story";
    return false;
  }
  errno = 0;
  std::string bytes;
  if (!lesson::read_whole_file(path, bytes)) {
    error = path + ": cannot be read: " + (errno != 0 ? std::strerror(errno) : "unknown reason");
    return false;
  }
  story.path = path;
  std::string_view text;
  std::size_t at = 0;
  StoryLine line;
  while (lesson::next_line(bytes, at, text)) {
    ++line.number;
    line.words = lesson::split_words(text.substr(0, text.find('#')));
    if (line.words.empty()) continue;
    std::string problem_of_line;
    if (!reader_of(line.words[0])(line, story, problem_of_line)) {
      error = line_message(path, line.number, problem_of_line);
      return false;
    }
  }
  if (line.number == 0) {
    error = path + ": is empty: a story places the lesson's particles";
    return false;
  }
  if (story.actors.empty()) {
    error = path + ": holds no actor: a story places the lesson's particles";
    return false;
  }
  return true;
}

// Evaluates where actors stand and which way the waters point, scene by scene.
class Stage {
 public:
  Stage(const Story& story, std::string& error) : story_(story), error_(error) {}

  bool present(const Actor& actor, int scene) const {
    return !actor.keys.empty() && actor.keys.front().scene <= scene &&
           scene <= actor.keys.back().scene;
  }

  // Where `actor` stands in `scene`; false with the error set when a reference fails.
  bool position(const Actor& actor, int scene, Point& point, int depth = 0) {
    if (depth > 16)
      return fail(actor.keys.front().line,
                  "the references of " + actor.name + " go round in a circle");
    std::size_t after = 0;
    while (actor.keys[after].scene < scene) ++after;
    const Keyframe& next = actor.keys[after];
    Point end;
    if (!key_point(next, scene, end, depth)) return false;
    if (next.scene == scene) {
      point = end;
      return true;
    }
    const Keyframe& before = actor.keys[after - 1];
    Point start;
    if (!key_point(before, scene, start, depth)) return false;
    const double t = static_cast<double>(scene - before.scene) / (next.scene - before.scene);
    point = {start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t};
    return true;
  }

  // The direction (0 e .. 7 ne) that the hydrogens of water `actor` point in `scene`.
  bool direction(const Actor& actor, int scene, int& direction) {
    const Keyframe* rule = nullptr;
    for (const Keyframe& key : actor.keys) {
      if (key.scene > scene) break;
      if (key.turn.mode != Turn::Mode::kKeep) rule = &key;
    }
    direction = 2;
    if (rule == nullptr) return true;
    const int steps = scene - rule->scene;
    switch (rule->turn.mode) {
      case Turn::Mode::kKeep:
      case Turn::Mode::kFixed:
        direction = rule->turn.direction;
        break;
      case Turn::Mode::kClockwise:
        direction = rule->turn.direction + steps;
        break;
      case Turn::Mode::kAnticlockwise:
        direction = rule->turn.direction - steps;
        break;
      case Turn::Mode::kWander:
        direction = rule->turn.direction;
        for (int s = rule->scene + 1; s <= scene; ++s) direction += wander_step(actor.name, s);
        break;
      case Turn::Mode::kFace: {
        const Actor* ion = find(rule->turn.ref, rule->line, scene, true);
        if (ion == nullptr) return false;
        Point water;
        Point centre;
        if (!position(actor, scene, water) || !position(*ion, scene, centre)) return false;
        double dx = water.x - centre.x;
        double dy = (water.y - centre.y) * kPixelAspect;
        if (ion->kind == Kind::kChloride) {
          dx = -dx;
          dy = -dy;
        }
        direction = static_cast<int>(std::lround(std::atan2(dy, dx) / (kPi / 4)));
        break;
      }
    }
    direction = ((direction % 8) + 8) % 8;
    return true;
  }

 private:
  // A step of -1, 0 or +1 that depends only on the actor's name and the scene.
  static int wander_step(const std::string& name, int scene) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    hash = (hash ^ static_cast<std::uint32_t>(scene)) * 16777619u;
    hash ^= hash >> 13;
    return static_cast<int>(hash % 3) - 1;
  }

  bool fail(int line, const std::string& problem) {
    error_ = line_message(story_.path, line, problem);
    return false;
  }

  // The actor called `name`, present in `scene`; an ion when `ion` is asked for.
  const Actor* find(const std::string& name, int line, int scene, bool ion) {
    const auto found = story_.index.find(name);
    if (found == story_.index.end()) {
      fail(line, "no actor " + name);
      return nullptr;
    }
    const Actor& actor = story_.actors[found->second];
    if (ion && actor.kind != Kind::kSodium && actor.kind != Kind::kChloride) {
      fail(line, name + " is no ion");
      return nullptr;
    }
    if (!present(actor, scene)) {
      fail(line, name + " is not in scene " + std::to_string(scene));
      return nullptr;
    }
    return &actor;
  }

  bool key_point(const Keyframe& key, int scene, Point& point, int depth) {
    const Position& where = key.position;
    if (where.form == Position::Form::kScreen) {
      point = {where.x, where.y};
      return true;
    }
    const Actor* ref = find(where.ref, key.line, scene, where.form == Position::Form::kShell);
    if (ref == nullptr) return false;
    Point base;
    if (!position(*ref, scene, base, depth + 1)) return false;
    if (where.form == Position::Form::kOffset) {
      point = {base.x + where.x, base.y + where.y};
      return true;
    }
    const double distance =
        ref->kind == Kind::kSodium ? story_.sodium_shell : story_.chloride_shell;
    const double angle = where.x * kPi / 180;
    point = {base.x + distance * std::cos(angle),
             base.y + distance * std::sin(angle) / kPixelAspect};
    return true;
  }

  const Story& story_;
  std::string& error_;
};

std::string sprite_name(const Actor& actor, int direction) {
  switch (actor.kind) {
    case Kind::kSodium:
      return "sodium";
    case Kind::kChloride:
      return "chloride";
    case Kind::kWater:
      return std::string("water-") + kCompass[direction];
    case Kind::kSprite:
      return actor.sprite;
    case Kind::kPoint:
      break;
  }
  return {};
}

Placement place(const SpriteSource& sprite, Point at) {
  return {static_cast<int>(std::lround(at.x)) - sprite.anchor_x,
          static_cast<int>(std::lround(at.y)) - sprite.anchor_y, sprite.number};
}

bool add_indicator(const Story& story, const std::vector<SpriteSource>& sprites, int scene,
                   int height, std::vector<Placement>& entries, std::string& error) {
  const std::string where = story.path + ": scene " + std::to_string(scene) + ": ";
  const SpriteSource* thermometer = find_sprite(sprites, "thermometer");
  const SpriteSource* column = find_sprite(sprites, "column-" + std::to_string(height));
  if (!story.thermometer || thermometer == nullptr || column == nullptr) {
    error = where + "the level needs the line \"thermometer X,Y\" and the sprites thermometer " +
            "and column-" + std::to_string(height);
    return false;
  }
  if (entries.size() < kIndicatorEntry - 1) {
    error = where + std::to_string(entries.size()) + " actors, but " +
            std::to_string(kIndicatorEntry - 1) + " must come before the thermometer";
    return false;
  }
  const auto [x, y] = *story.thermometer;
  const Placement glass{x, y, thermometer->number};
  const Placement liquid{x + thermometer->anchor_x,
                         y + thermometer->anchor_y - (column->height - 1), column->number};
  entries.insert(entries.begin() + (kIndicatorEntry - 1), {glass, liquid});
  return true;
}

}  // namespace

bool build_scenes(const std::string& path, const std::vector<SpriteSource>& sprites,
                  SceneList& scenes, std::string& error) {
  Story story;
  if (!read_story(path, story, error)) return false;
  for (const Actor& actor : story.actors) {
    if (actor.keys.empty()) {
      error = line_message(path, actor.line, actor.name + " has no keyframe");
      return false;
    }
  }
  Stage stage(story, error);
  for (int scene = 1; scene <= kScenes; ++scene) {
    std::vector<Placement>& entries = scenes[scene - 1];
    entries.clear();
    for (const Actor& actor : story.actors) {
      if (actor.kind == Kind::kPoint || !stage.present(actor, scene)) continue;
      Point at;
      int direction = 0;
      if (!stage.position(actor, scene, at)) return false;
      if (std::fabs(at.x) > kLargestNumber || std::fabs(at.y) > kLargestNumber) {
        error = path + ": scene " + std::to_string(scene) + ": " + actor.name +
                " stands beyond the 16-bit coordinates of the scene file";
        return false;
      }
      if (actor.kind == Kind::kWater && !stage.direction(actor, scene, direction)) return false;
      const SpriteSource* sprite = find_sprite(sprites, sprite_name(actor, direction));
      if (sprite == nullptr) {
        error = path + ": no sprite " + sprite_name(actor, direction) + " for " + actor.name;
        return false;
      }
      entries.push_back(place(*sprite, at));
    }
    if (const auto level = story.levels.find(scene); level != story.levels.end()) {
      if (!add_indicator(story, sprites, scene, level->second, entries, error)) return false;
    }
    const std::size_t limit = kEntriesPerScene;
    if (entries.size() > limit) {
      error = path + ": scene " + std::to_string(scene) + " has " + std::to_string(entries.size()) +
              " placements, at most " + std::to_string(limit) + " fit a scene";
      return false;
    }
  }
  return true;
}

}  // namespace shapes
