// The graphics library's mode and errors: InitGraph from driver files good and bad, the mode it
// records for CloseGraph, SetGraphMode's defaults, GraphResult, GraphErrorMsg, and the end of a
// program that draws without a graphics mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/graphics/driver_file.h"
#include "platform/runtime/console.h"
#include "tests/platform/graphics/graph_testing.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Follows the graphics library from text mode into graphics and back, watching the mode, pages,
// palette and change counter in display_header. InitGraph looks for the driver file, judges it,
// and only then enters the mode; drawing without that mode ends the program, while other failures
// wait as a code for GraphResult. CloseGraph returns to the mode recorded by the latest InitGraph.
// This state outlives a test, so tests set the mode they start from or close graphics when done.
const fs::path kDriver = fs::path(EGA_DEMO_DIR) / "EGAVGA.BGI";
const fs::path kDriverFixtures = fs::path(EGA_FIXTURES) / "egavga" / "malformed";

// InitGraph with detection from the current folder; the GraphResult it leaves.
std::int16_t init_here() {
  // kDetect leaves the choice of driver and mode to InitGraph. The file is sought in the current
  // folder, so the caller must enter the wanted one first, as the bad-file test does with
  // InFolder.
  std::int16_t driver = kDetect;
  std::int16_t mode = 0;
  InitGraph(driver, mode, "");
  return GraphResult();
}

// The text screen's characters as one string.
std::string text_screen() {
  std::string text;
  for (int cell = 0; cell < ega::kTextCells; ++cell) {
    // A cell takes two bytes and its character is the first, so cell 3 is read from byte 6.
    text += static_cast<char>(display_header().text[2 * cell]);
  }
  return text;
}

}  // namespace

// First in this file: nothing has opened a graphics mode yet.
TEST(GraphWithoutMode, DrawingEndsTheProgramWithTheMessageAndExitCode1) {
  const std::function<void()> drawings[] = {
      [] { PutPixel(0, 0, kWhite); }, [] { Line(0, 0, 10, 10); }, [] { Bar(0, 0, 10, 10); },
      [] { ClearViewPort(); },        [] { SetVisualPage(1); },   [] { OutTextXY(0, 0, "A"); },
  };
  for (const auto& draw : drawings) {
    // The statement runs in a child process, so ending the program does not end the test run. The
    // matcher reads standard error, which is why the child redirects its standard output there
    // before drawing.
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);  // the message goes to standard output
          draw();
        },
        testing::ExitedWithCode(1), "BGI Error: Graphics not initialized \\(use InitGraph\\)");
  }
}

TEST(GraphWithoutMode, SettingsAndQueriesAreNoDrawing) {
  SetColor(kRed);
  SetFillStyle(kSolidFill, kBlue);
  SetWriteMode(kXorMode);
  SetTextStyle(kDefaultFont, kHorizontalDirection, 2);
  // Two characters of 8 pixels at size 2 give 32, so the text size was taken although no mode is
  // open.
  EXPECT_EQ(TextWidth("ab"), 32);
  EXPECT_EQ(GetMaxColor(), 15);
  EXPECT_EQ(GraphErrorMsg(grOk), "No error");
  // SetGraphMode needs an earlier InitGraph. Unlike drawing it does not end the program, but
  // leaves an error code and the display in text mode.
  SetGraphMode(kEgaHigh);
  EXPECT_EQ(GraphResult(), grNoInitGraph);
  EXPECT_EQ(display_header().mode, ega::kModeText);
}

TEST(GraphErrorMsg, GivesTheMessageOfEveryCode) {
  // Codes without a text of their own, such as -15, -17 and the positive ones, get the general
  // message with their number; -32768 is the lowest value the type holds.
  const struct {
    std::int16_t code;
    const char* message;
  } cases[] = {
      {0, "No error"},
      {-1, "(BGI) graphics not installed"},
      {-2, "Graphics hardware not detected"},
      {-3, "Device driver file not found (EGAVGA.BGI)"},
      {-4, "Invalid device driver file (EGAVGA.BGI)"},
      {-5, "Not enough memory to load driver"},
      {-6, "Out of memory in scan fill"},
      {-7, "Out of memory in flood fill"},
      {-8, "Font file not found (TRIP.CHR)"},
      {-9, "Not enough memory to load font"},
      {-10, "Invalid graphics mode for selected driver"},
      {-11, "Graphics error"},
      {-12, "Graphics I/O error"},
      {-13, "Invalid font file (TRIP.CHR)"},
      {-14, "Invalid font number"},
      {-15, "Graphics error (-15)"},
      {-17, "Graphics error (-17)"},
      {-18, "Invalid version"},
      {1, "Graphics error (1)"},
      {-32768, "Graphics error (-32768)"},
  };
  for (const auto& c : cases) EXPECT_EQ(GraphErrorMsg(c.code), c.message) << c.code;
}

TEST(InitGraph, MissingOrBadDriverFileFailsAndChangesNothing) {
  constexpr const char* kFolder = "";  // a folder in the driver file's place
  const struct {
    const char* fixture;  // nullptr: no driver file at all
    std::int16_t result;
  } cases[] = {
      {nullptr, grFileNotFound},
      {kFolder, grFileNotFound},
      {"truncated.bgi", grInvalidDriver},
      {"bad-signature.bgi", grInvalidDriver},
      {"bad-version.bgi", grInvalidDriver},
      {"bad-checksum.bgi", grInvalidDriver},
      {"empty.bgi", grInvalidDriver},
      {"trailing-byte.bgi", grInvalidDriver},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so a driver file left by one cannot be found by the next.
    const fs::path folder = make_temp_dir("graph-mode");
    // Compares addresses, not text: the table entry is this very pointer, which marks the case
    // apart from the fixture names.
    if (c.fixture == kFolder) {
      fs::create_directory(folder / "EGAVGA.BGI");
    } else if (c.fixture != nullptr) {
      fs::copy_file(kDriverFixtures / c.fixture, folder / "EGAVGA.BGI");
    }
    display_header().mode = ega::kModeText;
    // Taken after the mode has been set, so a difference later can only come from InitGraph. A
    // failed call must not touch the display at all.
    const std::uint32_t changes = display_header().change_counter;
    {
      InFolder here(folder);
      // The label is chosen case by case because the fixture may be a null pointer, which must not
      // be streamed as text.
      EXPECT_EQ(init_here(), c.result) << (c.fixture == kFolder ? "a folder"
                                           : c.fixture          ? c.fixture
                                                                : "no file");
    }
    EXPECT_EQ(display_header().mode, ega::kModeText);
    EXPECT_EQ(display_header().change_counter, changes);
    fs::remove_all(folder);
  }
}

TEST(InitGraph, LooksForTheDriverInTheGivenFolder) {
  const fs::path folder = make_temp_dir("graph-mode");
  InFolder here(folder);  // no driver here
  std::int16_t driver = kDetect;
  std::int16_t mode = 0;
  // The first call fails and the second succeeds from the same current folder, which holds no
  // driver, so the path argument must decide where the file is sought.
  InitGraph(driver, mode, (folder / "missing").string());
  EXPECT_EQ(GraphResult(), grFileNotFound);
  InitGraph(driver, mode, EGA_DEMO_DIR);
  EXPECT_EQ(GraphResult(), grOk);
  CloseGraph();
  fs::remove_all(folder);
}

TEST(InitGraph, DetectsTheEgaInMode1AndEntersIt) {
  display_header().mode = ega::kModeText;
  // Dirties page 1 and the palette beforehand, so the checks below prove that InitGraph resets
  // them and that they were not clean by chance.
  ega::program_display().page(1)[77] = kRed;
  display_header().palette[0] = kBlue;
  std::int16_t driver = kDetect;
  // Not a mode the driver has. Detection must ignore the value passed in and write back kEgaHigh.
  std::int16_t mode = 7;
  InitGraph(driver, mode, EGA_DEMO_DIR);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(driver, kEgaDriver);
  EXPECT_EQ(mode, kEgaHigh);
  EXPECT_EQ(display_header().mode, ega::kModeGraphics);
  EXPECT_EQ(count_lit(0) + count_lit(1), 0);
  EXPECT_EQ(display_header().palette[0], 0);
  EXPECT_EQ(display_header().active_page, 0);
  EXPECT_EQ(display_header().visible_page, 0);
  CloseGraph();
}

TEST(InitGraph, OtherDriversAreNotPresent) {
  std::int16_t driver = 1;
  std::int16_t mode = 0;
  InitGraph(driver, mode, EGA_DEMO_DIR);
  EXPECT_EQ(GraphResult(), grNotDetected);
  // InitGraph takes both variables by reference and may write to them, so they are set afresh
  // before each call.
  driver = kVgaDriver;
  mode = 2;
  InitGraph(driver, mode, EGA_DEMO_DIR);
  EXPECT_EQ(GraphResult(), grInvalidMode);
  driver = kVgaDriver;
  // The VGA driver is accepted with the mode number kEgaHigh, and its own number is left in place,
  // not replaced by the EGA's.
  mode = kEgaHigh;
  InitGraph(driver, mode, EGA_DEMO_DIR);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(driver, kVgaDriver);
  CloseGraph();
}

TEST(SetGraphMode, SetsTheDefaults) {
  open_graphics();
  // The calls from here to the dot on page 1 move the settings away from their defaults, so a
  // default that SetGraphMode forgets shows up in a check below.
  SetViewPort(10, 10, 20, 20, false);
  SetColor(kRed);
  SetWriteMode(kXorMode);
  SetFillStyle(3, kBlue);
  SetAspectRatio(1, 2);
  SetActivePage(1);
  PutPixel(0, 0, kRed);
  SetGraphMode(kEgaHigh);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(count_lit(1), 0);
  EXPECT_EQ(display_header().active_page, 0);
  std::uint16_t xasp = 0;
  std::uint16_t yasp = 0;
  GetAspectRatio(xasp, yasp);
  EXPECT_EQ(xasp, ega::kDisplayXasp);
  EXPECT_EQ(yasp, 10000);
  Line(0, 0, 0, 0);  // colour 15, copy, at the screen's corner
  // The second line tests the write mode: had XOR survived, it would turn the white pixel black
  // again.
  Line(0, 0, 0, 0);
  EXPECT_EQ(pixel(0, 0), kWhite);
  Bar(5, 0, 5, 0);  // solid white
  EXPECT_EQ(pixel(5, 0), kWhite);
  Line(639, 349, 639, 349);  // the viewport is the whole screen
  EXPECT_EQ(pixel(639, 349), kWhite);
  EXPECT_EQ(TextWidth("abc"), 24);
  // A refused mode leaves the picture alone, so the white pixel at the corner is still there.
  SetGraphMode(2);
  EXPECT_EQ(GraphResult(), grInvalidMode);
  EXPECT_EQ(pixel(0, 0), kWhite);
  CloseGraph();
}

TEST(GraphResult, ReturnsThePendingCodeAndResetsIt) {
  open_graphics();
  SetFillStyle(12, kRed);
  EXPECT_EQ(GraphResult(), grError);
  // Reading the code clears it. A caller that needs it twice has to keep its own copy.
  EXPECT_EQ(GraphResult(), grOk);
  CloseGraph();
}

TEST(SetViewPort, ACornerOffTheScreenOrReversedIsAnErrorAndChangesNothing) {
  open_graphics();
  SetViewPort(10, 20, 30, 40, true);
  const struct {
    // Both corners are inclusive, so 640 and 350 are the first values off the screen. The two
    // cases starting at 11 are on the screen but reversed, by one pixel in x or y.
    std::int16_t x1, y1, x2, y2;
  } cases[] = {{-1, 0, 10, 10},
               {0, -1, 10, 10},
               {0, 0, 640, 10},
               {0, 0, 10, 350},
               {11, 0, 10, 10},
               {0, 11, 10, 10},
               {-32768, -32768, 32767, 32767}};
  for (const auto& c : cases) {
    SetViewPort(c.x1, c.y1, c.x2, c.y2, true);
    EXPECT_EQ(GraphResult(), grError) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
  // Shows that the viewport (10, 20)-(30, 40) is still in force: this dot lands on (10, 20), and
  // the next one at x = 10 + 21 = 31 is clipped.
  PutPixel(0, 0, kRed);
  PutPixel(21, 0, kRed);  // clipped by the viewport still in force
  EXPECT_EQ(pixel(10, 20), kRed);
  EXPECT_EQ(count_lit(0), 1);
  SetViewPort(0, 0, 639, 349, true);  // the whole screen and a single pixel are fine
  SetViewPort(639, 349, 639, 349, true);
  EXPECT_EQ(GraphResult(), grOk);
  CloseGraph();
}

TEST(CloseGraph, FromTextModeGoesBackToAClearedTextScreen) {
  display_header().mode = ega::kModeText;
  // Leaves a mark in the text screen, so the comparison with blanks shows that CloseGraph cleared
  // it and did not bring back the old text.
  display_header().text[0] = 'X';
  open_graphics();
  CloseGraph();
  EXPECT_EQ(display_header().mode, ega::kModeText);
  EXPECT_EQ(text_screen(), std::string(ega::kTextCells, ' '));
  EXPECT_EXIT(PutPixel(0, 0, 1), testing::ExitedWithCode(1), "");
}

TEST(CloseGraph, AfterASecondInitGraphLeavesAClearedGraphicsScreen) {
  display_header().mode = ega::kModeText;
  open_graphics();
  Bar(0, 0, 639, 349);
  open_graphics();  // records the graphics mode
  Bar(0, 0, 639, 349);
  // Page 0 was filled just above. Showing and filling page 1 as well means CloseGraph must clear
  // both pages and return to page 0 to pass.
  SetVisualPage(1);
  SetActivePage(1);
  Bar(0, 0, 639, 349);
  CloseGraph();
  EXPECT_EQ(display_header().mode, ega::kModeGraphics);
  EXPECT_EQ(display_header().visible_page, 0);
  EXPECT_EQ(count_lit(0) + count_lit(1), 0);
}

TEST(CloseGraph, DrawingAfterItIsNotInitialized) {
  open_graphics();
  CloseGraph();
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        Line(0, 0, 5, 5);
      },
      testing::ExitedWithCode(1), "BGI Error: Graphics not initialized \\(use InitGraph\\)");
}

TEST(Display, EveryOperationMarksTheDisplayChangedOnceAtItsEnd) {
  open_graphics();
  // Rectangle and FillPoly-like work consists of many pixels or several lines, yet counts as one
  // change. SetActivePage draws nothing and still counts; the text after it goes to page 1.
  const std::function<void()> operations[] = {
      [] { Line(0, 0, 600, 300); },     [] { Bar(0, 0, 600, 300); },
      [] { ClearViewPort(); },          [] { Rectangle(1, 1, 500, 300); },
      [] { PutPixel(3, 3, kRed); },     [] { Arc(100, 100, 0, 360, 50); },
      [] { FloodFill(250, 150, 15); },  [] { SetActivePage(1); },
      [] { OutTextXY(0, 0, "hello"); },
  };
  for (const auto& operation : operations) {
    // Read anew for each operation, so one that marks the display twice or not at all is reported
    // by itself.
    const std::uint32_t before = display_header().change_counter;
    operation();
    EXPECT_EQ(display_header().change_counter, before + 1);
  }
  CloseGraph();
}

TEST(InitGraph, ReportsMissingMemoryForTheDriver) {
  // GoogleTest skips tests whose names begin with DISABLED_, so the test below does not run with
  // the others. It is started by name from here, under a memory limit.
  EXPECT_TRUE(passes_with_memory("InitGraphInChild.DISABLED_FailsWithoutMemory", 8));
}

TEST(InitGraphInChild, DISABLED_FailsWithoutMemory) {
  std::int16_t driver = kDetect;
  std::int16_t mode = 0;
  InitGraph(driver, mode, EGA_DEMO_DIR);
  // Stops here if the limit did not cause the expected failure. The mode check that follows shows
  // that the memory is obtained before the display leaves text mode.
  ASSERT_EQ(GraphResult(), grNoLoadMem);
  EXPECT_EQ(display_header().mode, ega::kModeText);
}

TEST(FloodFill, ReportsMissingMemoryForItsWork) {
  EXPECT_TRUE(passes_with_memory("FloodFillInChild.DISABLED_FailsWithoutMemory", 1024));
}

TEST(FloodFillInChild, DISABLED_FailsWithoutMemory) {
  open_graphics();
  // Opening graphics has to succeed within the limit, so that the failure comes from the fill's
  // own memory. The start pixel must stay 0: nothing is painted there before the error.
  FloodFill(10, 10, kWhite);
  EXPECT_EQ(GraphResult(), grNoFloodMem);
  EXPECT_EQ(pixel(10, 10), 0);
}
