// The subtitle bar's rows, set once for every host: a place's lines broken into rows that fit
// the bar's width, at the largest text size at which the rows fit its height. The host only
// measures text in its own font (SDL_ttf in the window, the canvas in the page) and draws the
// pieces where this code puts them; where the bar lies is view/view.h's.
//
// Where a row may break: at a space (the space is kept between the words of a row and dropped
// at the break), and between two Chinese or Japanese characters, which have no spaces between
// words, but never before a closing mark ("，" "。" "）") nor after an opening one ("（" "“").
// Nowhere else: text that touches stays together, whatever its emphasis ("*taken up*." keeps
// its full stop on the row of "up", as the text has no space there), and is drawn touching.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace subtitles {

// The width in pixels of `text` (UTF-8, one style) at a text size of `text_size` pixels in the
// host's font.
using MeasureText = std::function<int(std::string_view text, int text_size)>;

// A piece of a row drawn in one style, `x` pixels from the row's left end; a space between two
// emphasised pieces is a piece of its own (" "), so that the red runs on under it.
struct RowPiece {
  std::string text;
  bool emphasised = false;
  int x = 0;
  int width = 0;
};

struct BarRow {
  std::vector<RowPiece> pieces;
  int width = 0;  // from the first piece's left end to the last one's right end
};

struct BarRows {
  int text_size = 0;  // pixels
  int row_height = 0;
  std::vector<BarRow> rows;
};

// The rows of `lines` (a place's subtitle lines, '*' marking the emphasis, as read_subtitles
// gives them) in a bar `width` x `height` pixels: each line from a new row, each row at most
// the width less a margin of one text size on either side (a word longer than that has a row
// of its own). The text size is the view's for the width (or `smallest_text_size`, when that
// is larger: a host that keeps its text readable on a narrow bar); while the rows do not fit the
// height it steps down by a tenth, to the smallest size (or `smallest_text_size`) at the least.
BarRows set_bar_rows(const std::vector<std::string>& lines, int width, int height,
                     const MeasureText& measure, int smallest_text_size = 0);

}  // namespace subtitles
