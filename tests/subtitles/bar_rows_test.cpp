// The subtitle bar's rows, as both hosts set them: where a row breaks (spaces, between Chinese
// characters but not before their closing marks), what stays together (touching text, whatever
// its emphasis), where each piece stands, and the text size stepping down until the rows fit.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "subtitles/bar_rows.h"
#include "view/view.h"

namespace {

// A font of fixed pitch: every character, space included, is half the text size wide.
int half_size_per_character(std::string_view text, int size) {
  int characters = 0;
  for (const char byte : text) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return characters * size / 2;
}

constexpr int kWidth = 640;
const int kHeight = ega::bar_height(kWidth);
const int kSize = ega::bar_text_size(kWidth);  // 20: each character 10 pixels wide

// The text of each row, its pieces marked as the subtitle files mark them.
std::vector<std::string> row_texts(const subtitles::BarRows& set) {
  std::vector<std::string> texts;
  for (const subtitles::BarRow& row : set.rows) {
    std::string text;
    int x = 0;
    for (const subtitles::RowPiece& piece : row.pieces) {
      // A gap between pieces is a space of the text.
      if (piece.x > x) text += ' ';
      text += piece.emphasised ? "*" + piece.text + "*" : piece.text;
      x = piece.x + piece.width;
    }
    EXPECT_EQ(x, row.width) << text;
    texts.push_back(text);
  }
  return texts;
}

std::vector<std::string> rows_of(const std::vector<std::string>& lines, int width = kWidth) {
  const subtitles::BarRows set =
      subtitles::set_bar_rows(lines, width, kHeight, half_size_per_character);
  EXPECT_EQ(set.text_size, ega::bar_text_size(width));
  return row_texts(set);
}

struct RowCase {
  const char* name;
  const char* what;
  std::vector<std::string> lines;
  int width;  // of the bar: the room is this less two text sizes
  std::vector<std::string> rows;
};

// A case by its name, in the test's name and its messages.
void PrintTo(const RowCase& c, std::ostream* out) {
  *out << c.name;
}

class BarRowsOf : public testing::TestWithParam<RowCase> {};

TEST_P(BarRowsOf, BreakWhereTheTextAllowsIt) {
  const RowCase& c = GetParam();
  EXPECT_EQ(rows_of(c.lines, c.width), c.rows) << c.what;
}

// At width 160 a row has room for (160 - 2 * 5) / 2.5 = 60 characters; at 640, 60 characters
// of 10 pixels are 600: the room is 600.
INSTANTIATE_TEST_SUITE_P(
    Table, BarRowsOf,
    testing::Values(
        RowCase{"NoLines", "no lines, no rows", {}, kWidth, {}},
        RowCase{"EachLine", "each line from a new row", {"one", "two"}, kWidth, {"one", "two"}},
        RowCase{
            "Spaces", "runs of spaces are one, none at the ends", {"  a   b  "}, kWidth, {"a b"}},
        RowCase{"EmphasisTouchingPlainText",
                "emphasis touching plain text stays one word, drawn touching",
                {"is *taken up*."},
                kWidth,
                {"is *taken** **up*."}},
        RowCase{"EmphasisSpacePlainText",
                "a space between emphasis and plain text stays a space",
                {"*Na+* ions"},
                kWidth,
                {"*Na+* ions"}},
        RowCase{"LongLine",
                "a long line breaks at the last space that fits (60 characters a row)",
                {std::string(55, 'a') + " bbbb cc"},
                kWidth,
                {std::string(55, 'a') + " bbbb", "cc"}},
        RowCase{"EmphasisAndFullStopTogether",
                "touching emphasis and a full stop go to the next row together",
                {std::string(57, 'a') + " *up*."},
                kWidth,
                {std::string(57, 'a'), "*up*."}},
        RowCase{"LongWord",
                "a word longer than a row has a row of its own",
                {"a " + std::string(70, 'b') + " c"},
                kWidth,
                {"a", std::string(70, 'b'), "c"}},
        RowCase{"ChineseBetweenCharacters",
                "Chinese breaks between characters, with no space",
                {std::string(58, 'a') + " 溶解过程"},
                kWidth,
                {std::string(58, 'a') + " 溶", "解过程"}},
        RowCase{"ChineseNotBeforeClosingMark",
                "never before a closing mark: the character before it goes along",
                {std::string(57, 'a') + " 溶解，过程"},
                kWidth,
                {std::string(57, 'a') + " 溶", "解，过程"}},
        RowCase{"ChineseNotAfterOpeningMark",
                "never after an opening mark",
                {std::string(57, 'a') + " 溶（解）"},
                kWidth,
                {std::string(57, 'a') + " 溶", "（解）"}}),
    [](const testing::TestParamInfo<RowCase>& row) { return std::string(row.param.name); });

TEST(BarRows, PiecesStandWhereTheirWidthsPutThem) {
  const subtitles::BarRows set =
      subtitles::set_bar_rows({"ab *cd e*f"}, kWidth, kHeight, half_size_per_character);
  ASSERT_EQ(set.rows.size(), 1u);
  const std::vector<subtitles::RowPiece>& pieces = set.rows[0].pieces;
  ASSERT_EQ(pieces.size(), 5u);
  const int space = kSize / 2;
  const struct {
    const char* text;
    bool emphasised;
    int x, width;
  } want[] = {{"ab", false, 0, 2 * space},
              {"cd", true, 3 * space, 2 * space},
              {" ", true, 5 * space, space},
              {"e", true, 6 * space, space},
              {"f", false, 7 * space, space}};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i].text, want[i].text) << i;
    EXPECT_EQ(pieces[i].emphasised, want[i].emphasised) << i;
    EXPECT_EQ(pieces[i].x, want[i].x) << i;
    EXPECT_EQ(pieces[i].width, want[i].width) << i;
  }
  EXPECT_EQ(set.rows[0].width, 8 * space);
}

TEST(BarRows, MoreRowsThanFitAreSetSmallerUntilTheyFit) {
  const std::vector<std::string> three(3, "row");
  const subtitles::BarRows fitting =
      subtitles::set_bar_rows(three, kWidth, kHeight, half_size_per_character);
  EXPECT_EQ(fitting.text_size, kSize);
  EXPECT_EQ(fitting.row_height, ega::bar_row_height(kSize));

  const std::vector<std::string> six(6, "row");
  const subtitles::BarRows smaller =
      subtitles::set_bar_rows(six, kWidth, kHeight, half_size_per_character);
  EXPECT_LT(smaller.text_size, kSize);
  EXPECT_LE(6 * smaller.row_height, kHeight);
  // One step larger would not have fitted.
  EXPECT_GT(6 * ega::bar_row_height(static_cast<int>(smaller.text_size / 0.9) + 1), kHeight);
  EXPECT_EQ(smaller.rows.size(), 6u);

  const subtitles::BarRows smallest = subtitles::set_bar_rows(
      std::vector<std::string>(100, "row"), kWidth, kHeight, half_size_per_character);
  EXPECT_EQ(smallest.text_size, ega::kBarSmallestText);
}

// A host that keeps its text readable (the page on a phone) asks for a smallest size: a narrow
// bar's text is that large, not the view's width / 32, and never steps down below it.
TEST(BarRows, ASmallestTextSizeHoldsOnANarrowBar) {
  constexpr int kNarrow = 320;  // the view's text size there: 10
  constexpr int kReadable = 16;
  const std::vector<std::string> one{"row"};
  EXPECT_EQ(subtitles::set_bar_rows(one, kNarrow, kHeight, half_size_per_character).text_size,
            ega::bar_text_size(kNarrow));
  EXPECT_EQ(
      subtitles::set_bar_rows(one, kNarrow, kHeight, half_size_per_character, kReadable).text_size,
      kReadable);
  const subtitles::BarRows crowded = subtitles::set_bar_rows(
      std::vector<std::string>(100, "row"), kNarrow, kHeight, half_size_per_character, kReadable);
  EXPECT_EQ(crowded.text_size, kReadable);
  // A wide bar keeps the view's larger size.
  EXPECT_EQ(
      subtitles::set_bar_rows(one, kWidth, kHeight, half_size_per_character, kReadable).text_size,
      kSize);
}

}  // namespace
