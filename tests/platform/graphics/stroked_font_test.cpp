// The stroked-font module: the built "TRIP.CHR", malformed files, widths and where strokes land.
#include "platform/graphics/stroked_font.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using ega::StrokedFont;
using ega::StrokedGlyph;
using testing::ElementsAre;
using testing::HasSubstr;

struct Line {
  int x1, y1, x2, y2;
  bool operator==(const Line&) const = default;
};

void PrintTo(const Line& line, std::ostream* out) {
  *out << "(" << line.x1 << "," << line.y1 << ")-(" << line.x2 << "," << line.y2 << ")";
}

// The whole file in a buffer of exactly its size, so that any read past it is caught.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  const std::string text = read_file(path);
  return {text.begin(), text.end()};
}

std::vector<Line> lines_of(const StrokedFont& font, std::string_view text, int x, int y, int size) {
  std::vector<Line> lines;
  ega::stroke_text(font, text, x, y, size, [&](int x1, int y1, int x2, int y2) {
    lines.push_back({x1, y1, x2, y2});
  });
  return lines;
}

StrokedFont built_font() {
  const std::filesystem::path path = std::filesystem::path(EGA_DEMO_DIR) / "TRIP.CHR";
  const std::vector<std::uint8_t> bytes = read_bytes(path);
  StrokedFont font;
  std::string error;
  EXPECT_TRUE(ega::parse_stroked_font(bytes, font, error)) << path << ": " << error;
  return font;
}

// Two characters: "A" a caret 10 units wide and tall, "B" a bar 10 tall with a 6-unit advance.
StrokedFont tiny_font() {
  StrokedFont font;
  font.first_character = 'A';
  font.top = 10;
  font.bottom = 2;
  font.glyphs = {StrokedGlyph{10, {0, 0, 0, 5, 10, 1, 10, 0, 1}},
                 StrokedGlyph{6, {0, 0, 0, 0, 10, 1}}};
  return font;
}

TEST(BuiltTripChr, HoldsPrintableAsciiWithTheTriplexMetrics) {
  const StrokedFont font = built_font();
  EXPECT_EQ(font.first_character, ' ');
  EXPECT_EQ(font.glyphs.size(), 96u);
  EXPECT_EQ(font.top, 25);    // the tops of the parentheses, 4 units over the capitals
  EXPECT_EQ(font.bottom, 7);  // the descenders
  EXPECT_EQ(font.glyphs[0].width, 16);
  EXPECT_TRUE(font.glyphs[0].strokes.empty());
  EXPECT_EQ(ega::stroked_text_height(font, 4), 32);
}

// The Hershey fonts' licence asks for its acknowledgements to travel with the font data.
TEST(BuiltTripChr, ShipsTheHersheyAcknowledgementsBesideIt) {
  const std::string notice = read_file(std::filesystem::path(EGA_DEMO_DIR) / "HERSHEY.txt");
  EXPECT_THAT(notice, HasSubstr("The Hershey Fonts were originally created by Dr."));
  EXPECT_THAT(notice, HasSubstr("James Hurt"));
  EXPECT_THAT(notice, HasSubstr("Cognition, Inc."));
}

// The menu writes one-byte characters one at a time at size 1, advancing by each one's width.
TEST(BuiltTripChr, SizeOneFitsTheMenuScreen) {
  const StrokedFont font = built_font();
  const int blank = ega::stroked_text_width(font, " ", 1);
  EXPECT_EQ(blank, 10);
  // Title: six 48-pixel glyphs from x 130, two blanks between neighbours, inside x 529.
  EXPECT_EQ(130 + 6 * 48 + 5 * 2 * blank, 518);
  int item_number = 0;
  for (const char character : std::string_view("(1).  ")) {
    item_number += ega::stroked_text_width(font, std::string(1, character), 1);
  }
  EXPECT_EQ(item_number, 55);
  EXPECT_EQ(ega::stroked_text_width(font, "(1).  ", 1), 55);
}

// Written at y 88 (the {y-02} lift of a line whose glyphs stand at y 90..105), a capital's
// strokes reach from the glyphs' top row down to the baseline at y 103.
TEST(BuiltTripChr, CapitalsAtSizeOneStandOnTheGlyphLine) {
  const std::vector<Line> lines = lines_of(built_font(), "H", 210, 88, 1);
  ASSERT_FALSE(lines.empty());
  int top = 1000;
  int bottom = -1000;
  for (const Line& line : lines) {
    top = std::min({top, line.y1, line.y2});
    bottom = std::max({bottom, line.y1, line.y2});
  }
  EXPECT_EQ(top, 90);
  EXPECT_EQ(bottom, 103);
}

// "-" is a bar from 4 to 21 units right of the left edge, 9 and 10 units over the baseline.
TEST(BuiltTripChr, MinusAtSizeFourLandsOnePixelPerUnit) {
  EXPECT_THAT(lines_of(built_font(), "-", 100, 50, 4),
              ElementsAre(Line{104, 65, 121, 65}, Line{121, 65, 121, 66}, Line{104, 65, 104, 66},
                          Line{104, 66, 121, 66}));
}

TEST(StrokedFont, EncodedFontParsesBackUnchanged) {
  const StrokedFont font = tiny_font();
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(ega::encode_stroked_font(font, bytes, error)) << error;
  StrokedFont parsed;
  ASSERT_TRUE(ega::parse_stroked_font(bytes, parsed, error)) << error;
  EXPECT_EQ(parsed.first_character, font.first_character);
  EXPECT_EQ(parsed.top, font.top);
  EXPECT_EQ(parsed.bottom, font.bottom);
  ASSERT_EQ(parsed.glyphs.size(), font.glyphs.size());
  for (std::size_t index = 0; index < font.glyphs.size(); ++index) {
    EXPECT_EQ(parsed.glyphs[index].width, font.glyphs[index].width);
    EXPECT_EQ(parsed.glyphs[index].strokes, font.glyphs[index].strokes);
  }
}

TEST(StrokedFont, StrokesFollowThePenFromCharacterToCharacter) {
  EXPECT_THAT(lines_of(tiny_font(), "AB", 20, 30, 4),
              ElementsAre(Line{20, 40, 25, 30}, Line{25, 30, 30, 40}, Line{30, 40, 30, 30}));
  // At size 1 (3/5) every point is rounded on its own from the pen's place in font units.
  EXPECT_THAT(lines_of(tiny_font(), "AB", 20, 30, 1),
              ElementsAre(Line{20, 36, 23, 30}, Line{23, 30, 26, 36}, Line{26, 36, 26, 30}));
}

TEST(StrokedFont, CharactersOutsideTheFontDrawNothingAndTakeNoRoom) {
  const StrokedFont font = tiny_font();
  EXPECT_EQ(lines_of(font, "@AzB\xC4", 20, 30, 4), lines_of(font, "AB", 20, 30, 4));
  EXPECT_EQ(ega::stroked_text_width(font, "@AzB\xC4", 4), 16);
  EXPECT_EQ(ega::stroked_text_width(font, "", 4), 0);
}

TEST(StrokedFont, SizesScaleByTheirTableAndOutOfRangeSizesClamp) {
  StrokedFont font;
  font.first_character = 'M';
  font.glyphs = {StrokedGlyph{60, {}}};
  constexpr std::array<int, 12> kWidths = {36, 36, 40, 45, 60, 80, 100, 120, 150, 180, 240, 240};
  for (int size = 0; size < static_cast<int>(kWidths.size()); ++size) {
    EXPECT_EQ(ega::stroked_text_width(font, "M", size), kWidths[static_cast<std::size_t>(size)])
        << "size " << size;
  }
}

struct MalformedCase {
  const char* file;
  const char* reason;
};

void PrintTo(const MalformedCase& malformed, std::ostream* out) {
  *out << malformed.file;
}

class MalformedStrokedFont : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedStrokedFont, IsRefusedAndLeavesTheFontAlone) {
  const std::vector<std::uint8_t> bytes =
      read_bytes(std::filesystem::path(EGA_FIXTURES) / "trip" / "malformed" / GetParam().file);
  StrokedFont font = tiny_font();
  std::string error;
  EXPECT_FALSE(ega::parse_stroked_font(bytes, font, error));
  EXPECT_THAT(error, HasSubstr("Invalid stroked font: "));
  EXPECT_THAT(error, HasSubstr(GetParam().reason));
  EXPECT_EQ(font.glyphs.size(), 2u);
  EXPECT_EQ(font.first_character, 'A');
}

// Each fixture is the two-character font of tiny_font() (63 bytes), damaged as its name says.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, MalformedStrokedFont,
    testing::Values(MalformedCase{"zero-length.chr", "truncated header (0 bytes)"},
                    MalformedCase{"truncated-header.chr", "truncated header (12 bytes)"},
                    MalformedCase{"bad-signature.chr", "bad signature"},
                    MalformedCase{"truncated-body.chr", "length 63 but the file has 60 bytes"},
                    MalformedCase{"bad-checksum.chr", "checksum mismatch"},
                    MalformedCase{"offsets-past-end.chr", "character 66: pen moves past the end"}),
    [](const testing::TestParamInfo<MalformedCase>& case_info) {
      std::string name = std::filesystem::path(case_info.param.file).stem().string();
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace
