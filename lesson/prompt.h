// The continue prompt: a carriage-return button in the lower right corner of the active page,
// shown until the Enter key is read.
#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics/graph.h"

namespace lesson {

// The carriage-return arrow, in the vertex layout FillPoly takes; the last vertex repeats the
// first, so the list closes the outline itself.
inline constexpr std::array<PointType, 10> EnterArrow = {{
    {620, 330},
    {620, 340},
    {595, 340},
    {595, 345},
    {590, 338},  // the arrowhead's tip
    {595, 331},
    {595, 336},
    {615, 336},
    {615, 330},
    {620, 330},
}};

// Draws the button on the active page: a white frame round the box kEnterButtonLeft ..
// kEnterButtonBottom (the screen's, graph.h), and the arrow outlined in white and filled magenta.
void draw_enter_button();

// Draws the button, reads keys until an Enter (13) comes and discards every other character,
// then clears the button box to black. Leaves the full-screen viewport with clipping, colour 15,
// write mode 0 and the solid magenta fill.
void wait_for_enter();

}  // namespace lesson
