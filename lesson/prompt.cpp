// The continue prompt: the Enter button and the key loop that waits for it.
#include "lesson/prompt.h"

#include "platform/graphics/graph.h"
#include "platform/runtime/console.h"

namespace lesson {

void draw_enter_button() {
  SetColor(kWhite);
  // The frame player leaves the OR write mode (kOrMode) behind; the button overwrites.
  SetWriteMode(kCopyMode);
  Rectangle(ega::kEnterButtonLeft, ega::kEnterButtonTop, ega::kEnterButtonRight,
            ega::kEnterButtonBottom);
  SetFillStyle(kSolidFill, kMagenta);
  FillPoly(EnterArrow);
}

void wait_for_enter() {
  draw_enter_button();
  // Ctrl-Break (3) and the two characters of an extended key (0, then its code) are discarded
  // like any other character that is not Enter.
  while (read_key() != kKeyEnter) {
  }
  SetViewPort(ega::kEnterButtonLeft, ega::kEnterButtonTop, ega::kEnterButtonRight,
              ega::kEnterButtonBottom, true);
  ClearViewPort();
  SetViewPort(0, 0, ega::kMaxX, ega::kMaxY, true);
}

}  // namespace lesson
