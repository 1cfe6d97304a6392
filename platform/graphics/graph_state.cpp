// The graphics library's state and the few accessors every part of it uses: the state itself,
// the check that InitGraph has run, the active page, the end of a drawing call and the clip
// rectangle. The parts (graph.cpp, graph_lines.cpp, graph_fills.cpp, graph_images.cpp,
// graph_pages.cpp, graph_text.cpp) call these and never each other in a circle.
#include "platform/graphics/graph_state.h"
#include "platform/machine/program_display.h"
#include "platform/runtime/console.h"

namespace ega::graph {

GraphState& state() {
  static GraphState the_state;
  return the_state;
}

void require_graphics() {
  if (state().open) return;
  write_line("BGI Error: Graphics not initialized (use InitGraph)");
  end_program(1);
}

std::uint8_t* active_page() {
  const DisplayRef display = program_display();
  return display.page(display.header().active_page);
}

void finish() {
  mark_changed(program_display().header());
}

Rect clip_rect() {
  return state().clip ? state().viewport : kScreen;
}

}  // namespace ega::graph
