// The recording stand-in for the graphics operations of the menu's writer (see fake_graph.h).
#include "tests/menu/fake_graph.h"

#include "platform/graphics/graph.h"

// One recorder, built on first use, serves all the operations here and the tests, so its style and
// records last until a test assigns a fresh FakeGraph.
FakeGraph& fake_graph() {
  static FakeGraph graph;
  return graph;
}

int fake_character_width(int font, int size) {
  return (font == kTriplexFont ? 10 : 8) * size;
}

void SetTextStyle(std::uint16_t font, std::uint16_t direction, std::uint16_t size) {
  FakeGraph& graph = fake_graph();
  graph.font = font;
  graph.direction = direction;
  graph.size = size;
}

void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text) {
  FakeGraph& graph = fake_graph();
  // The style is copied into the entry now, so a later SetTextStyle leaves earlier entries as they
  // are.
  graph.written.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " +
                          std::string(text) + " in " + graph.style());
}

std::uint16_t TextWidth(std::string_view text) {
  const FakeGraph& graph = fake_graph();
  // Counts bytes, so a two-byte character counts twice; "AB" in font 1 at size 2 gives 40.
  return static_cast<std::uint16_t>(text.size() * fake_character_width(graph.font, graph.size));
}

void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t colour) {
  FakeGraph& graph = fake_graph();
  graph.pixels[{x, y}] = colour;
  graph.pixel_order.emplace_back(x, y);
}
