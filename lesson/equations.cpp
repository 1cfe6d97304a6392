// The equation writer: each character of an equation placed by the rules of equations.h and
// drawn with OutTextXY in the built-in font.
#include "lesson/equations.h"

#include "platform/graphics/graph.h"

namespace lesson {
namespace {

constexpr int kFontSize = 8;          // pixels of a character of the built-in font, each way
constexpr std::uint16_t kMain = 2;    // the size of symbols, numbers and signs
constexpr std::uint16_t kScript = 1;  // the size of charges and counts
constexpr int kMainStep = kFontSize * kMain;
constexpr int kScriptStep = kFontSize * kScript - 1;  // the font's last column is blank
constexpr int kBlank = kFontSize;
constexpr int kMainTop = 2;  // below the y of the line, as a glyph's ink starts
constexpr int kSuperscriptTop = 1;
constexpr int kSubscriptTop = 10;       // its foot a little below the symbols' foot, at 15
constexpr char kArrowCharacter = 0x18;  // the upward arrow of the font's code page 437

enum class Script { kNone, kSuper, kSub };

// One character as it is placed: its size, its top below the line's y, and how far it moves on.
struct Placed {
  char character;
  std::uint16_t size;
  int top;
  int step;
};

// Walks the equation, calling `place` with each character and the x it stands at; the width.
template <typename Place>
int walk(std::string_view text, Place place) {
  int x = 0;
  Script script = Script::kNone;
  for (const char c : text) {
    if (c == ' ') {
      script = Script::kNone;
      x += kBlank;
      continue;
    }
    if (c == kSuperscript) {
      script = Script::kSuper;
      continue;
    }
    if (c == kSubscript) {
      script = Script::kSub;
      continue;
    }
    if (script == Script::kSub && (c < '0' || c > '9')) script = Script::kNone;
    Placed placed{c == kGasArrow ? kArrowCharacter : c, kMain, kMainTop, kMainStep};
    if (script == Script::kSuper) placed = {c, kScript, kSuperscriptTop, kScriptStep};
    if (script == Script::kSub) placed = {c, kScript, kSubscriptTop, kScriptStep};
    place(placed, x);
    x += placed.step;
  }
  return x;
}

}  // namespace

int equation_width(std::string_view text) {
  return walk(text, [](const Placed&, int) {});
}

void write_equation(std::int16_t x, std::int16_t y, std::string_view text, std::uint16_t colour) {
  SetColor(colour);
  walk(text, [x, y](const Placed& placed, int at) {
    SetTextStyle(kDefaultFont, kHorizontalDirection, placed.size);
    OutTextXY(static_cast<std::int16_t>(x + at), static_cast<std::int16_t>(y + placed.top),
              std::string_view(&placed.character, 1));
  });
  SetTextStyle(kDefaultFont, kHorizontalDirection, 1);
}

}  // namespace lesson
