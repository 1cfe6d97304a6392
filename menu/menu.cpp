// The menu program: opening the graphics mode and the menu screen as a table of painting steps.
#include "menu/menu.h"

#include <string>

#include "menu/menu_texts.h"
#include "menu/write_styled.h"
#include "platform/graphics/graph.h"
#include "platform/runtime/console.h"

namespace menu {

namespace {

// The aspect ratio the program sets: 10000 / 1.1, rounded, for the y value.
constexpr std::uint16_t kAspectX = 7750;
constexpr std::uint16_t kAspectY = static_cast<std::uint16_t>(10000 / 1.1 + 0.5);
static_assert(kAspectY == 9091);

// The viewport the program paints in: the whole width, rows 0 to 339.
constexpr std::int16_t kPaintRight = ega::kMaxX;
constexpr std::int16_t kPaintBottom = 339;

constexpr int kFailureExitCode = 1;

// Ends the program with the error line when the graphics library reports a failure.
void check_graphics_result() {
  const std::int16_t code = GraphResult();
  if (code == grOk) return;
  write_line(" graphics system error:" + GraphErrorMsg(code));
  end_program(kFailureExitCode);
}

}  // namespace

void open_graphics() {
  std::int16_t driver = kDetect;
  std::int16_t mode = 0;
  InitGraph(driver, mode, "");
  check_graphics_result();
  SetGraphMode(kEgaHigh);
  check_graphics_result();
  SetAspectRatio(kAspectX, kAspectY);
}

void clear_box(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  SetViewPort(x1, y1, x2, y2, true);
  ClearViewPort();
  SetViewPort(0, 0, kPaintRight, kPaintBottom, true);
}

using enum PaintOperation;

// clang-format off
const std::array<PaintStep, kPaintStepCount> kMenuPainting = {{
    // step  operation      arguments                                  text
    /*  1 */ {kClearBox,     {0, 0, kPaintRight, kPaintBottom}},
    /*  2 */ {kSetWriteMode, {kCopyMode}},
    /*  3 */ {kSetColor,     {kWhite}},
    /*  4 */ {kLine,         {100, 10, 539, 10}},                      // frame, top
    /*  5 */ {kLine,         {100, 339, 539, 339}},                    // frame, bottom
    /*  6 */ {kLine,         {100, 10, 100, 339}},                     // frame, left
    /*  7 */ {kLine,         {539, 10, 539, 339}},                     // frame, right
    /*  8 */ {kSetFillStyle, {kSolidFill, kBlue}},
    /*  9 */ {kBar,          {110, 20, 529, 329}},                     // main panel
    /* 10 */ {kSetColor,     {kRed}},                                  // the title's blanks
    /* 11 */ {kWriteStyled,  {130, 40, 3, 2, kWhite},                  &kTitleText},
    /* 12 */ {kSetColor,     {kYellow}},                               // items' and prompt's ASCII
    /* 13 */ {kWriteStyled,  {210, 90, 1, 1, kYellow},                 &kItem1Text},
    /* 14 */ {kWriteStyled,  {210, 120, 1, 1, kYellow},                &kItem2Text},
    /* 15 */ {kWriteStyled,  {210, 150, 1, 1, kYellow},                &kItem3Text},
    /* 16 */ {kWriteStyled,  {210, 180, 1, 1, kYellow},                &kItem4Text},
    /* 17 */ {kWriteStyled,  {250, 230, 1, 1, kYellow},                &kPromptText},
    /* 18 */ {kSetColor,     {kWhite}},
    /* 19 */ {kSetFillStyle, {kSolidFill, kGreen}},
    /* 20 */ {kBar,          {110, 260, 320, 329}},                    // left credit panel
    /* 21 */ {kWriteStyled,  {130, 270, 1, 1, kWhite},                 &kAuthors1Text},
    /* 22 */ {kWriteStyled,  {130, 300, 1, 1, kWhite},                 &kAuthors2Text},
    /* 23 */ {kSetFillStyle, {kSolidFill, kCyan}},
    /* 24 */ {kBar,          {330, 260, 529, 329}},                    // right credit panel
    /* 25 */ {kWriteStyled,  {382, 270, 1, 1, kWhite},                 &kInstitution1Text},
    /* 26 */ {kWriteStyled,  {382, 300, 1, 1, kWhite},                 &kInstitution2Text},
    /* 27 */ {kEnd,          {}},
}};
// clang-format on

void paint_menu() {
  for (const PaintStep& step : kMenuPainting) {
    const auto& v = step.values;
    const auto unsigned_value = [&v](int i) { return static_cast<std::uint16_t>(v[i]); };
    switch (step.operation) {
      case kClearBox:
        clear_box(v[0], v[1], v[2], v[3]);
        break;
      case kSetWriteMode:
        SetWriteMode(v[0]);
        break;
      case kSetColor:
        SetColor(unsigned_value(0));
        break;
      case kLine:
        Line(v[0], v[1], v[2], v[3]);
        break;
      case kSetFillStyle:
        SetFillStyle(unsigned_value(0), unsigned_value(1));
        break;
      case kBar:
        Bar(v[0], v[1], v[2], v[3]);
        break;
      case kWriteStyled:
        write_styled(unsigned_value(0), unsigned_value(1), *step.text, v[2], v[3],
                     unsigned_value(4));
        break;
      case kEnd:
        return;
    }
  }
}

}  // namespace menu
