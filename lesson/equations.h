// Chemical equations in a lesson's captions, written in the library's built-in 8 x 8 font as a
// textbook prints them: symbols, numbers and signs at twice the font's size, charges raised and
// counts lowered at its own size ("Zn - 2e^- = Zn^2+" reads Zn－2e⁻＝Zn²⁺). The glyph writer
// (write_glyphs.h) keeps the Chinese text; an equation needs no glyph table.
#pragma once

#include <cstdint>
#include <string_view>

namespace lesson {

// The text is plain ASCII: "^" makes what follows it up to the next blank a superscript (a
// charge: "^2+", "^-"), "_" makes the digits that follow it a subscript ("Cl_2"), "!" is the
// upward arrow of a gas given off, a blank is a narrow space, and every other character stands
// for itself.
inline constexpr char kSuperscript = '^';
inline constexpr char kSubscript = '_';
inline constexpr char kGasArrow = '!';

// Pixels that an equation takes across, from its left edge to the end of its last character.
int equation_width(std::string_view text);

// Writes the equation `text` with its left edge at x, the top of its symbols at y + 2 and its
// subscripts down to y + 16, so that it stands level with a glyph line written at (x, y): in
// `colour`, ink only, in the current viewport. Leaves the built-in font at its own size.
void write_equation(std::int16_t x, std::int16_t y, std::string_view text, std::uint16_t colour);

}  // namespace lesson
