// The two programs' code in one binary, as the browser edition or a test may want them: each
// keeps its own writer, glyph table and opening, and each finds its own glyph for a character.
#include <gtest/gtest.h>

#include "dissolve/lesson.h"
#include "dissolve/script.h"
#include "lesson/write_glyphs.h"
#include "menu/menu.h"
#include "menu/write_styled.h"
#include "platform/runtime/short_text.h"

namespace {

TEST(BothPrograms, KeepTheirOwnGlyphTablesInOneBinary) {
  // "溶" is entry 9 of the lesson's table and entry 19 of the menu's, ordered by descending code.
  const ShortText code("\xC8\xDC");
  lesson::use_glyph_table(dissolve::the_lesson().glyphs);
  EXPECT_EQ(lesson::find_glyph(code), 9);
  EXPECT_EQ(menu::find_glyph(0xC8, 0xDC), 19);
}

TEST(BothPrograms, KeepTheirOwnOpenings) {
  EXPECT_NE(&dissolve::open_graphics, &menu::open_graphics);
}

}  // namespace
