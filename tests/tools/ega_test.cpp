// The `ega` command run as a real process on a display file in a folder of its own: snapshots
// read back as PNGs, keys typed into the ring, status, reset, key, the 4:3 twins, the
// launcher's claim and note, and the usage errors.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/font_8x14.h"
#include "platform/posix/display_file.h"
#include "platform/posix/png.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

// Drives the command line tool from outside and checks what it leaves behind. The test process and
// the tool meet in one display file: the fixture opens it, a test writes header fields, page bytes
// or keys straight into it, runs the command with EGA_DISPLAY naming that file, and then checks
// exit code, output, written pictures and the same shared fields. A run returns only once the
// child has ended, so checks after it see its finished work. Exit code 2 stands for wrong
// arguments and 1 for a request that cannot be met.
const std::string kEga = std::string(EGA_BINARY_DIR) + "/ega";

// Written as 0xRRGGBB, the form in which a picture's pixels are compared. With the power-on
// palette the tests get them from the pixel values 1, 4, 2, 14 and 15, in the order listed here.
constexpr std::uint32_t kBlue = 0x0000AA;
constexpr std::uint32_t kRed = 0xAA0000;
constexpr std::uint32_t kGreen = 0x00AA00;
constexpr std::uint32_t kYellow = 0xFFFF55;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Gives each test a fresh folder and display, so no key, pid or mode carries over from one test to
// the next. Commands find the display through display_path_, while memory() and header() go
// through display_; a test that changes the path sends later commands elsewhere but still looks at
// the first file.
class EgaCommand : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_dir("ega-tool");
    display_path_ = (folder_ / "display").string();
    std::string error;
    // The folder is new, so this open also has to make the file. A failed assertion in SetUp keeps
    // the test body from running, and header() is then not reached without a display.
    display_ = ega::Display::open(display_path_, ega::DisplayRole::kTool, error);
    ASSERT_TRUE(display_) << error;
  }
  void TearDown() override {
    // Lets go of this process's display before its folder is deleted. The error_code form of
    // remove_all keeps a failed clean-up from throwing out of TearDown.
    display_ = ega::Display();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Runs `program` with `arguments` on this test's display, standard input empty.
  ChildResult run_program(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Output and error text are kept apart because tests match them separately: a refused command
    // has its message looked for in err, and `key` must print nothing on out when it gives up.
    return run_to_end(argv, {.environment = {"EGA_DISPLAY=" + display_path_},
                             .input = ChildInput::kNull,
                             .output = ChildOutput::kSeparate});
  }
  ChildResult ega(const std::vector<std::string>& arguments) {
    return run_program(kEga, arguments);
  }
  // Runs `ega snapshot` into the file `name` of the test's folder, with `options` after it; the
  // picture it wrote, or an empty one (and a failure) when the command fails.
  ega::Picture snapshot(const std::string& name, const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments{"snapshot", (folder_ / name).string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ChildResult run = ega(arguments);
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns a picture. The caller's own ASSERT on the width then stops the test
    // before it reads pixels of an empty picture; a PNG that cannot be read ends the same way.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    if (run.exit_code != 0) return {};
    return ega::read_png(folder_ / name).value_or(ega::Picture{});
  }

  ega::DisplayMemory& memory() { return display_.memory(); }
  ega::DisplayHeader& header() { return display_.header(); }
  void put(int page, int x, int y, std::uint8_t value) {
    // One byte a pixel, row after row. With rows of 640, the point (639, 349) lies at 349 * 640 +
    // 639 = 223999. The page and the coordinates must be in range, as nothing is checked here.
    memory().pages[page][y * ega::kScreenWidth + x] = value;
  }
  // Takes the keys out as it reads them, oldest first, so a second call finds the ring empty. A
  // test that needs the bytes twice must keep the result.
  std::vector<std::uint8_t> ring_bytes() {
    std::vector<std::uint8_t> bytes;
    std::uint8_t key = 0;
    while (ega::pop_key(header(), key)) bytes.push_back(key);
    return bytes;
  }

  std::filesystem::path folder_;
  // Handed to the child at each run rather than once, which is why a test can point it at a
  // missing or corrupt file halfway through.
  std::string display_path_;
  ega::Display display_;
};

TEST_F(EgaCommand, SnapshotWritesTheVisiblePageThroughThePalette) {
  header().mode = ega::kModeGraphics;
  header().visible_page = 1;
  header().palette[0] = 1;  // the background shows blue
  // Page 0 is filled with white, so a snapshot that took the wrong page would fail at every pixel
  // checked below.
  std::memset(memory().pages[0], 15, ega::kPageBytes);
  // Three corners are marked, each in its own colour, and the fourth is left at 0. A mirrored
  // picture or a wrong row length would put a colour in the wrong corner.
  put(1, 0, 0, 4);
  put(1, ega::kMaxX, 0, 2);
  put(1, ega::kMaxX, ega::kMaxY, 14);
  const ega::Picture png = snapshot("shot.png");
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 350);
  EXPECT_EQ(png.at(0, 0), kRed);
  // An untouched pixel holds 0, and palette entry 0 was set to 1, so it comes out blue and not
  // black. This is what shows that the palette is applied.
  EXPECT_EQ(png.at(1, 0), kBlue);
  EXPECT_EQ(png.at(ega::kMaxX, 0), kGreen);
  EXPECT_EQ(png.at(ega::kMaxX, ega::kMaxY), kYellow);
  EXPECT_EQ(png.at(0, ega::kMaxY), kBlue);
}

TEST_F(EgaCommand, SnapshotPageOptionNamesThePage) {
  header().mode = ega::kModeGraphics;
  // The visible page is deliberately the other one: the option has to win over the header.
  header().visible_page = 1;
  std::memset(memory().pages[0], 15, ega::kPageBytes);
  put(0, 5, 7, 4);
  const ega::Picture png = snapshot("page0.png", {"--page", "0"});
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 350);
  EXPECT_EQ(png.at(5, 7), kRed);
  // The neighbour of the marked pixel is still white, so the mark is one pixel wide on this side
  // and not shifted.
  EXPECT_EQ(png.at(4, 7), kWhite);
  EXPECT_EQ(png.at(ega::kMaxX, ega::kMaxY), kWhite);
}

TEST_F(EgaCommand, SnapshotInTextModeDrawsTheCellsWithTheirFont) {
  header().mode = ega::kModeText;
  const int cell = 3 * ega::kTextColumns + 79;  // row 3, last column
  // A cell takes two bytes, the character and then its attribute. Row 3, column 79 is cell 3 * 80
  // + 79 = 319, so they go to bytes 638 and 639.
  header().text[cell * 2] = 'E';
  header().text[cell * 2 + 1] = 0x4E;  // yellow on red
  const ega::Picture png = snapshot("text.png");
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 350);
  const int left = 79 * ega::kTextCellWidth;
  const int top = 3 * ega::kTextCellHeight;
  for (int y = 0; y < ega::kTextCellHeight; ++y) {
    for (int x = 0; x < ega::kTextCellWidth; ++x) {
      // The font holds one byte a row with the leftmost pixel in the top bit: x = 0 tests 0x80 and
      // x = 7 tests 0x01. A set bit takes the low half of the attribute, 14 for yellow, and a
      // clear one the high half, 4 for red.
      const bool set = ega::kFont8x14['E'][y] & (0x80 >> x);
      ASSERT_EQ(png.at(left + x, top + y), set ? kYellow : kRed) << x << "," << y;
    }
  }
  // The pixel just left of the cell belongs to column 78, which was not written, so the red
  // background must not spill into it.
  EXPECT_EQ(png.at(left - 1, top), 0x000000u);
}

struct TypeCase {
  const char* what;
  // The text exactly as the command receives it, with its escapes still unread: the C++ literal
  // "1\\r" passes three characters. A program argument cannot hold a zero byte, so the key 0 can
  // only be given as \x00.
  const char* keys;
  std::vector<std::uint8_t> ring;
  std::uint32_t breaks;
};

// Found by gtest through the type's namespace, so it has to stay beside TypeCase. Without it a
// failure would show the parameter as raw bytes.
void PrintTo(const TypeCase& c, std::ostream* out) {
  *out << c.what;
}

class EgaType : public EgaCommand, public testing::WithParamInterface<TypeCase> {};

TEST_P(EgaType, EscapesLandInTheRingAsBytes) {
  const TypeCase& c = GetParam();
  // Presses are counted as a difference, so the test does not depend on where the counter starts.
  const std::uint32_t breaks_before = header().break_count;
  const ChildResult run = ega({"type", c.keys});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ring_bytes(), c.ring) << c.keys;
  // Ctrl-Break goes to a counter and not into the ring: "x^C^Cy" leaves x and y as keys and raises
  // the count by 2. The counter is read atomically because it is shared with other processes.
  EXPECT_EQ(std::atomic_ref<std::uint32_t>(header().break_count).load() - breaks_before, c.breaks);
}

// Table rows: a name for the test, the KEYS argument, the ring's bytes, the Ctrl-Break presses.
INSTANTIATE_TEST_SUITE_P(
    Keys, EgaType,
    testing::Values(TypeCase{"enter_as_r", "1\\r", {'1', 13}, 0},
                    TypeCase{"enter_as_n", "a\\nb", {'a', 13, 'b'}, 0},
                    TypeCase{"tab_escape_backslash", "\\t\\e\\\\", {9, 27, '\\'}, 0},
                    TypeCase{"hex_bytes", "\\x00\\x48\\xfF", {0, 0x48, 0xFF}, 0},
                    TypeCase{"ctrl_break", "^C", {}, 1},
                    TypeCase{"ctrl_break_between_keys", "x^C^Cy", {'x', 'y'}, 2},
                    TypeCase{"caret_without_C", "^c^", {'^', 'c', '^'}, 0}));

TEST_F(EgaCommand, TypeRefusesMalformedEscapesAndTypesNothing) {
  // An unknown letter, one hex digit where two are needed, a digit that is not hex, and a
  // backslash with nothing after it. Two of them begin with the good keys "ab", which must not
  // reach the ring either: a bad argument is refused whole.
  for (const char* keys : {"ab\\q", "\\x4", "\\xg0", "ab\\"}) {
    const ChildResult run = ega({"type", keys});
    EXPECT_EQ(run.exit_code, 2) << keys;
    EXPECT_EQ(run.err.rfind("ega type: ", 0), 0u) << run.err;
    EXPECT_TRUE(ring_bytes().empty()) << keys;
  }
}

TEST_F(EgaCommand, TypeReportsAFullRing) {
  const std::string keys(ega::kKeyRingSize + 1, 'k');
  const ChildResult run = ega({"type", keys});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("full"), std::string::npos) << run.err;
  // The ring holds its full size, with no slot kept free. Unlike a malformed argument, one that is
  // too long leaves the keys that fitted in the ring.
  EXPECT_EQ(ring_bytes().size(), static_cast<std::size_t>(ega::kKeyRingSize));
}

TEST_F(EgaCommand, ResetGivesThePowerOnStateAndKeepsThePids) {
  header().mode = ega::kModeGraphics;
  header().visible_page = 1;
  header().active_page = 1;
  header().palette[0] = 1;
  header().text[0] = 'Z';
  std::memset(memory().pages[1], 9, ega::kPageBytes);
  const std::uint8_t keys[] = {'a', 'b'};
  // push_keys returns how many keys it took. Unless both went in, finding the ring empty after the
  // reset would prove nothing.
  ASSERT_EQ(ega::push_keys(header(), keys, 2), 2u);
  header().program_pid = getpid();
  const ChildResult run = ega({"reset"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(header().mode, ega::kModeText);
  EXPECT_EQ(header().visible_page, 0);
  EXPECT_EQ(header().active_page, 0);
  // The power-on palette maps each value to itself, so entry 0, set to 1 above, must be 0 again.
  for (int i = 0; i < ega::kColourCount; ++i) EXPECT_EQ(header().palette[i], i);
  EXPECT_EQ(header().text[0], ' ');
  EXPECT_TRUE(ring_bytes().empty());
  EXPECT_EQ(memory().pages[1][0], 0);
  // Looking at the last byte as well as the first catches a clear that stops short of the page's
  // end.
  EXPECT_EQ(memory().pages[1][ega::kPageBytes - 1], 0);
  EXPECT_EQ(header().program_pid, getpid());
}

TEST_F(EgaCommand, StatusShowsModePagesProcessesAndKeys) {
  header().mode = ega::kModeGraphics;
  header().visible_page = 1;
  // This process is certain to be alive, which is what lets the status line say "(running)".
  header().program_pid = getpid();
  const std::uint8_t keys[] = {'a', 'b', 'c'};
  ASSERT_EQ(ega::push_keys(header(), keys, 3), 3u);
  const ChildResult run = ega({"status"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The spaces are part of what is checked: the values stand in one column. The visible page is 1
  // and the active page 0, so a mix-up of the two would show.
  EXPECT_NE(run.out.find("mode:         graphics"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("visible page: 1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("active page:  0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("program:      pid " + std::to_string(getpid()) + " (running)\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("monitor:      none\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("keys waiting: 3\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("recorder:     none\n"), std::string::npos) << run.out;
  // No speed was set on this display, and a live speed of 0 is shown as speed 1.
  EXPECT_NE(run.out.find("machine:      running, speed 1\n"), std::string::npos) << run.out;
}

TEST_F(EgaCommand, ControlsSetTheDisplaysFieldsAndStatusShowsThem) {
  // A program runs on the display: this test's own process stands for it.
  header().program_pid = static_cast<std::int32_t>(getpid());
  ASSERT_EQ(ega({"speed", "1/4"}).exit_code, 0);
  // The speed is kept in thousandths, so 1/4 becomes 250. It stays in force through the pause,
  // resume and blank that follow, and the later status lines rely on that.
  EXPECT_EQ(header().live_speed, 250u);
  ASSERT_EQ(ega({"pause"}).exit_code, 0);
  EXPECT_EQ(header().paused, 1u);
  EXPECT_NE(ega({"status"}).out.find("machine:      paused, speed 1/4\n"), std::string::npos);
  ASSERT_EQ(ega({"step"}).exit_code, 0);
  EXPECT_EQ(header().steps, 1u);
  ASSERT_EQ(ega({"resume"}).exit_code, 0);
  EXPECT_EQ(header().paused, 0u);
  // Resuming also drops the step asked for above; left in place, it would still be waiting at the
  // next pause.
  EXPECT_EQ(header().steps, 0u);
  ASSERT_EQ(ega({"blank"}).exit_code, 0);
  EXPECT_EQ(header().blank, 1u);
  // Blanking pauses the machine too, and `blank off` undoes both. The status line then says
  // "blank" rather than "paused".
  EXPECT_EQ(header().paused, 1u);
  EXPECT_NE(ega({"status"}).out.find("machine:      blank, speed 1/4\n"), std::string::npos);
  ASSERT_EQ(ega({"blank", "off"}).exit_code, 0);
  EXPECT_EQ(header().blank, 0u);
  EXPECT_EQ(header().paused, 0u);
  ASSERT_EQ(ega({"speed", "max"}).exit_code, 0);
  // All bits set stands for no limit, while 0, checked next, stands for no live speed at all, so
  // that the program's own setting counts.
  EXPECT_EQ(header().live_speed, 0xFFFF'FFFFu);
  ASSERT_EQ(ega({"speed", "setting"}).exit_code, 0);
  EXPECT_EQ(header().live_speed, 0u);
  ASSERT_EQ(ega({"stop"}).exit_code, 0);
  EXPECT_EQ(header().stop_count, 1u);
  // Paused once more so that the reset has something to undo. The stop count was raised before it
  // and has to survive.
  ASSERT_EQ(ega({"pause"}).exit_code, 0);
  ASSERT_EQ(ega({"reset"}).exit_code, 0);
  EXPECT_EQ(header().paused, 0u) << "the power-on state runs";
  EXPECT_EQ(header().stop_count, 1u) << "the counters only grow";
  header().program_pid = 0;
}

// A control given while no program runs would be left for the next program (paused, or at
// another speed than its own): it is refused, and nothing is made or changed.
TEST_F(EgaCommand, ControlsWithNoProgramRunningAreRefusedAndChangeNothing) {
  const std::vector<std::vector<std::string>> commands = {{"pause"},      {"resume"},  {"step"},
                                                          {"speed", "2"}, {"stop"},    {"back"},
                                                          {"seek", "3"},  {"restart"}, {"blank"}};
  // A display whose folder does not exist either. Each command is tried on it as well, since a
  // refusal must not leave even a folder behind.
  const std::string other = (folder_ / "none" / "display").string();
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    const std::uint32_t counter = header().control_counter;
    const ChildResult run = ega(command);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("no program is running on " + display_path_), std::string::npos)
        << run.err;
    // An unchanged counter shows that the refused command did not announce a control, besides
    // leaving the fields as they were.
    EXPECT_EQ(header().control_counter, counter);
    EXPECT_EQ(header().paused, 0u);
    EXPECT_EQ(header().live_speed, 0u);
    std::vector<std::string> argv{kEga};
    argv.insert(argv.end(), command.begin(), command.end());
    // Started directly, because the helper would pass this test's own display path.
    const ChildResult elsewhere = run_to_end(
        argv, {.environment = {"EGA_DISPLAY=" + other}, .output = ChildOutput::kSeparate});
    EXPECT_EQ(elsewhere.exit_code, 1);
    EXPECT_NE(elsewhere.err.find("no program is running on " + other), std::string::npos)
        << elsewhere.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "none")) << "a folder was made";
  }
}

TEST_F(EgaCommand, ASpeedOutOfRangeNamesTheRange) {
  // One value above the range, one below it and one that is no number: all three get the same
  // message. They exit with 2 although no program runs here, so the argument is judged before the
  // display.
  for (const char* speed : {"1001", "1/3000", "fast"}) {
    const ChildResult run = ega({"speed", speed});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("from 1/1000 to 1000, or max"), std::string::npos) << run.err;
  }
}

TEST_F(EgaCommand, KeyPrintsTheNextKeyAndTakesIt) {
  // 200 lies above 127, so a key printed as a signed byte would come out as -56.
  const std::uint8_t keys[] = {200, 13};
  ASSERT_EQ(ega::push_keys(header(), keys, 2), 2u);
  const ChildResult run = ega({"key", "--timeout", "5"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "200\n");
  // The second key is still waiting: one call takes one key. The braces make a list holding the
  // value 13; round brackets would make thirteen zeros.
  EXPECT_EQ(ring_bytes(), std::vector<std::uint8_t>{13});
}

TEST_F(EgaCommand, KeyGivesUpAfterItsTimeout) {
  // With a timeout of 0 and an empty ring the command gives up instead of waiting for a key.
  const ChildResult run = ega({"key", "--timeout", "0"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("ega key: no key"), std::string::npos) << run.err;
}

TEST_F(EgaCommand, UsageErrorsExitWithTwoAndSayWhatIsWrong) {
  // Covers no command, unknown commands and options, missing and surplus arguments, and values out
  // of range. A launcher's note must be shorter than kLauncherNoteBytes, so one of exactly that
  // length is refused. The controls among them exit with 2 although no program runs, as wrong
  // arguments are found first.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"snapshot"},
      {"snapshot", "a.png", "b.png"},
      {"snapshot", "a.png", "--page", "2"},
      {"snapshot", "a.png", "--page"},
      {"snapshot", "a.png", "--colour"},
      {"type"},
      {"type", "a", "b"},
      {"status", "now"},
      {"reset", "all"},
      {"key", "--timeout", "soon"},
      {"key", "--timeout", "-1"},
      {"key", "extra"},
      {"aspect"},
      {"aspect", "--wide"},
      {"launcher"},
      {"launcher", "claim"},
      {"launcher", "claim", "me"},
      {"launcher", "grab", "1"},
      {"launcher", "note", std::string(ega::kLauncherNoteBytes, 'x')},
      {"pause", "now"},
      {"resume", "now"},
      {"step", "2"},
      {"stop", "all"},
      {"speed"},
      {"speed", "fast"},
      {"speed", "-2"},
      {"speed", "2", "4"},
      {"record"},
      {"record", "out.avi"},
      {"record", "--stop", "now"},
  };
  for (const auto& arguments : cases) {
    const ChildResult run = ega(arguments);
    // The first case has no arguments, so there is no first word to show for it.
    const std::string shown = arguments.empty() ? "(none)" : arguments[0];
    EXPECT_EQ(run.exit_code, 2) << shown;
    // Only "ega" is asked for at the start, because messages may go on with the subcommand's name,
    // as "ega type: " does.
    EXPECT_EQ(run.err.rfind("ega", 0), 0u) << shown << ": " << run.err;
    EXPECT_NE(run.err.find("usage: ega"), std::string::npos) << shown << ": " << run.err;
  }
  // The snapshot cases name a file in the working directory; a command that wrote its picture
  // before checking the rest of its arguments would leave it there.
  EXPECT_FALSE(std::filesystem::exists("a.png"));
}

TEST_F(EgaCommand, EverySubcommandHasHelp) {
  for (const char* command : {"snapshot", "type", "status", "reset", "key", "aspect", "launcher",
                              "pause", "resume", "step", "speed", "stop", "record", "monitor"}) {
    const ChildResult run = ega({command, "--help"});
    EXPECT_EQ(run.exit_code, 0) << command;
    // Help that was asked for goes to standard output with exit code 0, whereas the usage text
    // after an error goes to standard error with 2.
    EXPECT_EQ(run.out.rfind(std::string("usage: ega ") + command, 0), 0u) << run.out;
  }
}

TEST_F(EgaCommand, MonitorHelpListsTheWindowsOptions) {
  const ChildResult run = ega({"monitor", "--help"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  for (const char* option : {"--integer", "--square", "--fullscreen"}) {
    // Two spaces before and one after pick out the option's own entry in the list, not a mention
    // elsewhere in the text.
    EXPECT_NE(run.out.find(std::string("  ") + option + " "), std::string::npos) << run.out;
  }
}

TEST_F(EgaCommand, ALookAtADisplayNotMadeYetCreatesNothing) {
  const std::filesystem::path folder = folder_ / "new";
  // Only the commands see the new path; the fixture's display stays open on the first file.
  display_path_ = (folder / "display").string();
  const ChildResult status = ega({"status"});
  // Asking for the status of a display that does not exist is answered, not refused. A snapshot
  // has nothing to draw and fails with 1.
  EXPECT_EQ(status.exit_code, 0) << status.err;
  EXPECT_EQ(status.out.rfind("display:      " + display_path_ + " (not made yet", 0), 0u)
      << status.out;
  const ChildResult snapshot = ega({"snapshot", (folder_ / "never.png").string()});
  EXPECT_EQ(snapshot.exit_code, 1);
  EXPECT_NE(snapshot.err.find(folder.string()), std::string::npos) << snapshot.err;
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "never.png"));
}

TEST_F(EgaCommand, AspectWritesTheFourByThreeTwinBesideEachPicture) {
  header().mode = ega::kModeGraphics;
  // The mark is in the bottom row, 349. Stretched from 350 to 480 rows it must reach the twin's
  // last row, 479, in its pure colour.
  put(0, 0, ega::kMaxY, 4);
  const std::filesystem::path raw = folder_ / "menu-1.png";
  ASSERT_EQ(ega({"snapshot", raw.string()}).exit_code, 0);
  const ChildResult run = ega({"aspect", raw.string()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::optional<ega::Picture> twin = ega::read_png(folder_ / "menu-1-4x3.png");
  ASSERT_TRUE(twin.has_value());
  EXPECT_EQ(twin->width, 640);
  EXPECT_EQ(twin->height, 480);
  EXPECT_EQ(twin->at(0, 479), kRed);

  // The twin is itself a PNG, but already 480 rows high. Refusing it by its size keeps a picture
  // from being stretched twice.
  const ChildResult again = ega({"aspect", (folder_ / "menu-1-4x3.png").string()});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_NE(again.err.find("is 640 x 480, not the screen's 640 x 350"), std::string::npos)
      << again.err;
}

// The process id of a process that has ended.
pid_t ended_process() {
  const pid_t child = fork();
  // The child leaves by _exit, so it neither runs the test program's exit handlers nor writes out
  // its copied buffers a second time.
  if (child == 0) _exit(0);
  // Collecting the child is needed: until then it stays as a zombie, and its pid still counts as
  // existing.
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(EgaCommand, OneLauncherAtATimeHoldsTheDisplay) {
  const std::string me = std::to_string(getpid());
  // The parent serves as the second launcher because it is another process that is running. A
  // made-up number could belong to no process.
  const std::string other = std::to_string(getppid());
  // Read afresh at each call, and atomically, since the commands change the field from other
  // processes.
  auto holder = [&] { return std::atomic_ref<std::int32_t>(header().launcher_pid).load(); };
  ASSERT_EQ(ega({"launcher", "claim", me}).exit_code, 0);
  EXPECT_EQ(holder(), getpid());
  EXPECT_EQ(ega({"launcher", "claim", me}).exit_code, 0);  // claiming again is no conflict

  const ChildResult refused = ega({"launcher", "claim", other});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("is in use by another launcher (pid " + me + ")"), std::string::npos)
      << refused.err;
  EXPECT_EQ(ega({"launcher", "release", other}).exit_code, 0);  // not the holder: no effect
  EXPECT_EQ(holder(), getpid());
  EXPECT_EQ(ega({"launcher", "release", me}).exit_code, 0);
  EXPECT_EQ(holder(), 0);

  // A launcher that ended without letting go holds nothing.
  header().launcher_pid = ended_process();
  // The claim goes to the parent, not to this process, so the new holder can be told from those
  // before it.
  EXPECT_EQ(ega({"launcher", "claim", other}).exit_code, 0);
  EXPECT_EQ(holder(), getppid());
}

TEST_F(EgaCommand, TheLaunchersNoteHoldsOnlyWhileItsLauncherRuns) {
  // The note is accepted with no launcher present. Whether it is shown is decided on reading, by
  // whether the pid in the header belongs to a running process.
  ASSERT_EQ(ega({"launcher", "note", "menu: choose 1 to 4"}).exit_code, 0);
  EXPECT_EQ(ega::launcher_note(header()), "");  // no launcher
  header().launcher_pid = getpid();
  EXPECT_EQ(ega::launcher_note(header()), "menu: choose 1 to 4");
  header().launcher_pid = ended_process();
  EXPECT_EQ(ega::launcher_note(header()), "");
  // Release acts only for the holder, so this process has to be the holder again first. It is set
  // once more after the release because that zeroes the pid: without a running launcher the note
  // would read as empty even if its text were still there.
  header().launcher_pid = getpid();
  EXPECT_EQ(ega({"launcher", "release", std::to_string(getpid())}).exit_code, 0);
  header().launcher_pid = getpid();
  EXPECT_EQ(ega::launcher_note(header()), "");  // letting go clears the note
}

TEST_F(EgaCommand, MonitorWithoutTheWindowProgramSaysSo) {
  // A copy of ega in a folder without ega-monitor beside it.
  const std::filesystem::path lone = folder_ / "ega";
  // The window program is looked for beside the command itself, so a copy alone in the test's
  // folder cannot find it, even where the build folder has one.
  std::filesystem::copy_file(kEga, lone);
  const ChildResult run = run_program(lone.string(), {"monitor"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("ega-monitor"), std::string::npos) << run.err;
}

TEST_F(EgaCommand, ACorruptDisplayFileIsRefusedByName) {
  const std::filesystem::path corrupt = folder_ / "corrupt";
  write_file(corrupt, "not a display");
  // With owner read and write the file can be opened, so its contents are what is left to refuse.
  std::filesystem::permissions(
      corrupt, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // From here on the command is given the corrupt file, and its message must name that path.
  display_path_ = corrupt.string();
  const ChildResult run = ega({"snapshot", (folder_ / "never.png").string()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find(corrupt.string()), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "never.png"));
}

}  // namespace
