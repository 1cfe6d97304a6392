// The subtitle bar on its own: what it draws (wrapped rows, the emphasis in red, nothing for no
// place), without a window. Where it lies is tested with the picture's place (tests/view/).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/subtitle_bar.h"
#include "tests/support/temp_dir.h"

namespace {

// Counts the pixels of a band of rows [top, bottom) that are white, and those that are red.
struct Ink {
  int white = 0;
  int red = 0;
  int other = 0;
};
Ink ink_in(const ega::Picture& picture, int top, int bottom) {
  Ink ink;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t c = picture.at(x, y);
      if (c == ega::kBarColour) continue;
      if (c == ega::kBarEmphasisColour) {
        ++ink.red;
      } else if (c == ega::kBarTextColour) {
        ++ink.white;
      } else {
        ++ink.other;
      }
    }
  }
  return ink;
}

class BarPicture : public testing::Test {
 protected:
  ega::Picture render(const std::vector<std::string>& lines) {
    std::string error;
    ega::Picture picture = ega::render_bar(lines, kWidth, ega::bar_height(kWidth), fonts_, error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(picture.width, kWidth);
    EXPECT_EQ(picture.height, ega::bar_height(kWidth));
    return picture;
  }
  static constexpr int kWidth = 640;
  ega::BarFonts fonts_;
};

TEST_F(BarPicture, NoLinesIsTheBarAlone) {
  const ega::Picture bar = render({});
  const Ink ink = ink_in(bar, 0, bar.height);
  EXPECT_EQ(ink.white + ink.red + ink.other, 0);
}

TEST_F(BarPicture, AShortLineStandsInTheMiddleRowInWhite) {
  const ega::Picture bar = render({"4) Dissolving"});
  const int third = bar.height / 3;
  EXPECT_GT(ink_in(bar, third, 2 * third).white, 50);
  EXPECT_EQ(ink_in(bar, 0, third).white + ink_in(bar, 2 * third, bar.height).white, 0);
  EXPECT_EQ(ink_in(bar, 0, bar.height).red, 0);
  EXPECT_TRUE(bar == render({"4) Dissolving"})) << "the same line draws the same bar";
}

TEST_F(BarPicture, ALongLineWrapsOntoTheRowsBelow) {
  const std::string line =
      "Conclusion: whether dissolving gives off heat or takes it in is the overall effect of the "
      "energy changes of the solute particles in diffusion and in hydration.";
  const ega::Picture bar = render({line});
  const int third = bar.height / 3;
  EXPECT_GT(ink_in(bar, 0, third).white, 50);
  EXPECT_GT(ink_in(bar, 2 * third, bar.height).white, 50);
}

// The bands of pixel rows with ink, separated by rows without: the rows of text drawn whole.
int text_rows(const ega::Picture& picture) {
  int rows = 0;
  bool inked = false;
  for (int y = 0; y < picture.height; ++y) {
    const Ink ink = ink_in(picture, y, y + 1);
    const bool now = ink.white + ink.red + ink.other > 0;
    if (now && !inked) ++rows;
    inked = now;
  }
  // A band cut by the bar's edge is no whole row.
  const Ink top = ink_in(picture, 0, 1);
  const Ink bottom = ink_in(picture, picture.height - 1, picture.height);
  return rows - (top.white > 0) - (bottom.white > 0);
}

TEST_F(BarPicture, MoreThanFitsIsDrawnSmallerInsideTheBar) {
  EXPECT_EQ(text_rows(render({"one row of text"})), 1);
  EXPECT_EQ(text_rows(render(std::vector<std::string>(6, "one row of text"))), 6);
}

TEST_F(BarPicture, EmphasisIsWhiteOnTheLessonsRed) {
  const ega::Picture plain = render({"energy is taken up"});
  const ega::Picture emphasised = render({"*energy is taken up*"});
  EXPECT_EQ(ink_in(plain, 0, plain.height).red, 0);
  const Ink ink = ink_in(emphasised, 0, emphasised.height);
  EXPECT_GT(ink.red, 1000);
  EXPECT_GT(ink.white, 50);
}

TEST(SubtitleFiles, AreFoundBesideTheMonitorByLanguageNameOnly) {
  std::string error;
  const auto path = ega::subtitle_file("en", error);
  ASSERT_TRUE(path.has_value()) << error;
  EXPECT_EQ(path->filename(), "en.txt");
  EXPECT_EQ(path->parent_path().filename(), "subtitles");
  EXPECT_TRUE(ega::subtitle_file("pt-BR", error).has_value());
  for (const char* bad : {"", "e", "english", "EN", "../en", "en/..", "en-", "en-x", "en.txt"}) {
    EXPECT_FALSE(ega::subtitle_file(bad, error).has_value()) << bad;
    std::string want = "'";
    want.append(bad).append("' is no language name (such as en)");
    EXPECT_EQ(error, want);
  }
}

// A folder where the subtitle file should be is named as one that cannot be read, not read as an
// empty file that lacks every section.
TEST(SubtitleFiles, AFolderInTheFilesPlaceIsReportedAsUnreadable) {
  const std::filesystem::path folder = make_temp_dir("ega-subtitles");
  std::string error;
  EXPECT_FALSE(ega::read_subtitle_file(folder, error).has_value());
  EXPECT_EQ(error, folder.string() + " cannot be read: it is a folder");
  std::filesystem::remove_all(folder);
}

}  // namespace
