// The console layer as a program meets it: keys from standard input and from the display's
// ring, the break check, the runtime error report, "write line" on the emulated screen, and
// heap blocks. Whole-process behaviour runs in a real child (console_probe.cpp).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/machine/font_8x14.h"
#include "platform/machine/program_display.h"
#include "platform/machine/shared_field.h"
#include "platform/posix/display_file.h"
#include "platform/runtime/console.h"
#include "platform/runtime/data_file.h"
#include "platform/runtime/settings.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

// The path of the probe program, supplied by the build as a macro.
const std::string kProbe = EGA_CONSOLE_PROBE;
constexpr char kNoInputMessage[] =
    "no more keys can arrive: standard input has ended and no monitor is attached";

// A folder with a display file of the probe's own, so that it never meets the test's display.
struct ProbeFolder {
  // Tests declare this object before the child they start. Objects are destroyed in reverse order,
  // so the folder is removed only after the child's object is gone.
  std::filesystem::path folder = make_temp_dir("ega-probe");
  std::string display() const { return (folder / "display").string(); }
  std::string display_setting() const { return "EGA_DISPLAY=" + display(); }
  // The error code form does not throw for a file system error, which must not leave a destructor.
  ~ProbeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

// Starts `args` with the test's environment plus `settings`, its two outputs collected apart.
ChildProcess start_child(const std::vector<std::string>& args,
                         const std::vector<std::string>& settings, ChildInput input) {
  return ChildProcess::start(
      args, {.environment = settings, .input = input, .output = ChildOutput::kSeparate});
}

// As a value is returned, EXPECT has to do: a failed opening is reported and an empty Display is
// handed back.
ega::Display open_display(const std::string& path, ega::DisplayRole role) {
  std::string error;
  ega::Display display = ega::Display::open(path, role, error);
  EXPECT_TRUE(display) << error;
  return display;
}

// The place of a report "Runtime error NNN at XXXX:XXXX." CR LF as its eight hexadecimal
// digits; empty when the report has any other form.
std::string place_in_report(const std::string& report, const std::string& number) {
  const std::string head = "Runtime error " + number + " at ";
  // For the number "002" the head has 21 characters and the rest 12, so a proper report is exactly
  // 33 long.
  const std::size_t size = head.size() + std::strlen("XXXX:XXXX.\r\n");
  // The length is compared first; that keeps the later looks at the colon and at the last three
  // characters inside the string.
  if (report.size() != size || report.compare(0, head.size(), head) != 0 ||
      report[head.size() + 4] != ':' || report.compare(size - 3, 3, ".\r\n") != 0) {
    return "";
  }
  // The two halves are joined without the colon: "0040:1A2B" becomes "00401A2B", which can be used
  // as one address.
  const std::string place = report.substr(head.size(), 4) + report.substr(head.size() + 5, 4);
  const bool upper_hex = std::all_of(place.begin(), place.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
  });
  return upper_hex ? place : "";
}

// The probe tells on standard error which source line makes the failing call, and addr2line turns
// the reported place back into a line. The two must agree, and because the probe computes its line
// itself, edits to the probe do not break the test.
TEST(RuntimeErrorReport, GivesTheNumberInThreeDigitsAndAPlaceThatNamesTheCall) {
  ProbeFolder run;
  ChildProcess child =
      start_child({kProbe, "open-missing"}, {run.display_setting()}, ChildInput::kNull);
  const ChildResult result = child.finish();
  EXPECT_EQ(result.exit_code, kErrorFileNotFound);
  const std::string place = place_in_report(result.out, "002");
  ASSERT_NE(place, "") << result.out;

  // The exit code and the form of the report are already checked here; only the lookup of the line
  // is left out when the tool is absent.
  if (!std::filesystem::exists("/usr/bin/addr2line")) GTEST_SKIP() << "addr2line is not installed";
  const std::string told = "call at line ";
  const std::size_t at = result.err.find(told);
  ASSERT_NE(at, std::string::npos) << result.err;
  // atoi stops at the line break after the digits.
  const int line = std::atoi(result.err.c_str() + at + told.size());
  ChildProcess lookup =
      start_child({"/usr/bin/addr2line", "-e", kProbe, "0x" + place}, {}, ChildInput::kNull);
  EXPECT_THAT(lookup.finish().out, testing::HasSubstr("console_probe.cpp:" + std::to_string(line)));
}

TEST(RuntimeErrorReport, EndsWithTheErrorNumberAsExitCode) {
  // The error ends the process, so it runs in a child of the test, where the exit code can be
  // seen.
  EXPECT_EXIT(runtime_error(kErrorInvalidNumber, nullptr),
              testing::ExitedWithCode(kErrorInvalidNumber), "");
}

// One start of the probe: extra environment settings, its arguments, and how it must end.
struct StartCase {
  const char* name;
  std::vector<std::string> settings;
  std::vector<std::string> args;
  int exit_code;
  const char* message;  // on standard error or standard output
};

void PrintTo(const StartCase& c, std::ostream* out) {
  *out << c.name;
}

class Settings : public testing::TestWithParam<StartCase> {};

// Each case runs the probe to its end with no input. Most of the cases ask for a tiny allocation,
// so that a start-up which wrongly succeeds ends at once with another exit code.
TEST_P(Settings, AreReadAtStartUp) {
  const StartCase& c = GetParam();
  ProbeFolder run;
  // The folder's display first, so that a case's own EGA_DISPLAY takes its place.
  std::vector<std::string> settings = {run.display_setting()};
  settings.insert(settings.end(), c.settings.begin(), c.settings.end());
  std::vector<std::string> args = {kProbe};
  args.insert(args.end(), c.args.begin(), c.args.end());
  ChildProcess child = start_child(args, settings, ChildInput::kNull);
  const ChildResult result = child.finish();
  EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
  // The outputs are joined because the complaints differ in place: a runtime error is reported on
  // standard output, other messages on standard error. An empty expected message matches anything.
  EXPECT_THAT(result.err + result.out, testing::HasSubstr(c.message));
}

// The memory cases stand on both sides of the limit: with a budget of 100 bytes a block of 100 is
// granted and one of 101 ends with error 203. In the last case /dev/null is not a folder, so no
// display can be made below it.
INSTANTIATE_TEST_SUITE_P(
    Console, Settings,
    testing::Values(
        StartCase{"SpeedThatIsNoNumber",
                  {"EGA_SPEED=fast"},
                  {"allocate", "1"},
                  kExitBadSetting,
                  "EGA_SPEED=\"fast\": not a speed"},
        StartCase{
            "NegativeSpeed", {"EGA_SPEED=-1"}, {"allocate", "1"}, kExitBadSetting, "EGA_SPEED"},
        StartCase{"MemoryThatIsNoNumber",
                  {"EGA_MEMORY=64k"},
                  {"allocate", "1"},
                  kExitBadSetting,
                  "EGA_MEMORY=\"64k\": not a number of bytes"},
        StartCase{"MemoryWithinTheBudget", {"EGA_MEMORY=100"}, {"allocate", "100"}, 0, ""},
        StartCase{"MemoryBeyondTheBudget",
                  {"EGA_MEMORY=100"},
                  {"allocate", "101"},
                  kErrorHeapOverflow,
                  "Runtime error 203 at "},
        StartCase{"DisplayInAFolderThatIsAFile",
                  {"EGA_DISPLAY=/dev/null/display"},
                  {"allocate", "1"},
                  kExitNoDisplay,
                  "/dev/null"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Settings, ADisplayInUseEndsTheStartUp) {
  ProbeFolder run;
  // The test process itself holds the claim, so the child's message must name the test's pid. The
  // object has to live until the child has finished.
  ega::Display holder = open_display(run.display(), ega::DisplayRole::kProgram);
  ChildProcess child =
      start_child({kProbe, "keys", "1"}, {run.display_setting()}, ChildInput::kNull);
  const ChildResult result = child.finish();
  EXPECT_EQ(result.exit_code, kExitNoDisplay);
  EXPECT_THAT(result.err, testing::HasSubstr("(pid " + std::to_string(getpid()) + ")"));
}

// Bytes fed through a pipe and the numbers the probe must print for them, one a line.
struct PipedKeysCase {
  const char* name;
  const char* command;
  const char* count;
  std::string input;  // standard input, closed after these bytes
  std::string printed;
  int exit_code;
};

void PrintTo(const PipedKeysCase& c, std::ostream* out) {
  *out << c.name;
}

class PipedKeys : public testing::TestWithParam<PipedKeysCase> {};

// All input is written and the pipe closed before the result is collected, so a read beyond the
// last byte meets the end of input and does not wait.
TEST_P(PipedKeys, ReadAsTheKeyboardGivesThem) {
  const PipedKeysCase& c = GetParam();
  ProbeFolder run;
  ChildProcess child =
      start_child({kProbe, c.command, c.count}, {run.display_setting()}, ChildInput::kPipe);
  child.write_input(c.input);
  child.close_input();
  const ChildResult result = child.finish();
  EXPECT_EQ(result.out, c.printed);
  EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
}

// In "a\r\nb\n" the pair CR LF gives a single 13 and the lone LF another one, four keys in all.
// The escape sequence is not turned into a cursor key: its first two bytes come back as 27 and 91.
// With the check on, byte 3 ends the program after the x was printed, and the y is never read.
INSTANTIATE_TEST_SUITE_P(
    Console, PipedKeys,
    testing::Values(
        PipedKeysCase{"CarriageReturnAndLoneLineFeedAreEnter", "keys", "4", "a\r\nb\n",
                      "97\n13\n98\n13\n", 0},
        PipedKeysCase{"EveryLoneLineFeedIsEnter", "keys", "2", "\n\n", "13\n13\n", 0},
        PipedKeysCase{"EscapeFromAPipeStaysACharacter", "keys", "2", "\x1b[A", "27\n91\n", 0},
        PipedKeysCase{"ByteThreeEndsTheProgramWithTheCheckOn", "keys", "3", "x\x03y", "120\n",
                      kExitBreak},
        PipedKeysCase{"ByteThreeReadsAsThreeWithTheCheckOff", "keys-unchecked", "2",
                      std::string("\x03y"), "3\n121\n", 0},
        PipedKeysCase{"EndOfInputEndsTheProgram", "keys", "2", "a", "97\n", kExitNoInput}),
    [](const auto& test) { return std::string(test.param.name); });

// In a terminal: raw mode (no echo), cursor and function keys as 0 and their scan code, Enter
// as 13; the terminal's settings are back as they were when the program has ended.
TEST(Keys, ATerminalGivesExtendedKeysAndGetsItsSettingsBack) {
  ProbeFolder run;
  ChildProcess child =
      start_child({kProbe, "keys", "10"}, {run.display_setting()}, ChildInput::kTerminal);
  // The settings the terminal had at the start, kept for the comparison at the end.
  const termios before = child.terminal_at_start();
  // The probe writes this word after its start-up and before its first read, so looking earlier
  // could still find the old settings.
  ASSERT_TRUE(child.wait_for_errors("reading"));
  EXPECT_EQ(child.terminal().c_lflag & (ECHO | ICANON), 0u);
  // Signals stay on in raw mode, so a Ctrl-C typed at the terminal still becomes SIGINT.
  EXPECT_NE(child.terminal().c_lflag & ISIG, 0u);
  // Four sequences and two plain keys, for ten reads. Each sequence gives two numbers: ESC [A
  // gives 0 and 72, ESC OP gives 0 and 59, ESC [6~ gives 0 and 81, ESC [24~ gives 0 and 134. The
  // carriage return and the a give one each.
  child.write_input("\x1b[A\x1bOP\x1b[6~\x1b[24~\ra");
  const ChildResult result = child.finish();
  EXPECT_EQ(result.out, "0\n72\n0\n59\n0\n81\n0\n134\n13\n97\n");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(child.terminal().c_lflag, before.c_lflag);
  // The input flags are compared as well, because they hold the translation between CR and LF.
  EXPECT_EQ(child.terminal().c_iflag, before.c_iflag);
}

// Ctrl+J in a terminal is 10, as the old keyboard gave it; Enter is 13. (In a pipe a lone LF
// stays Enter: PipedKeys above.)
TEST(Keys, ATerminalGivesCtrlJAsTen) {
  ProbeFolder run;
  ChildProcess child =
      start_child({kProbe, "keys", "3"}, {run.display_setting()}, ChildInput::kTerminal);
  // The keys are typed only when the probe is ready: a terminal in its usual mode may turn a CR
  // into an LF on arrival, and the two could no longer be told apart.
  ASSERT_TRUE(child.wait_for_errors("reading"));
  child.write_input("\n\r\nx");  // the x ends a wrong reading at once
  const ChildResult result = child.finish();
  EXPECT_EQ(result.out, "10\n13\n10\n");
  EXPECT_EQ(result.exit_code, 0) << result.err;
}

// One way for the program to end. A process either exits or is killed by a signal, so a case that
// expects an ending signal has -1 as its exit code, and the others have 0 as their signal.
struct WayOut {
  const char* name;
  int signal;  // sent while the program waits for a key; 0 types a key instead
  int exit_code;
  int ending_signal;
};

// True while process `pid` is stopped (by SIGTSTP, say).
bool stopped(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  // The line has the form "pid (name) state ...". The name may itself contain spaces and
  // parentheses, so the search is for the last closing one.
  const std::size_t name_end = stat.rfind(')');
  return name_end != std::string::npos && stat.compare(name_end + 1, 3, " T ") == 0;
}

void PrintTo(const WayOut& c, std::ostream* out) {
  *out << c.name;
}

class TerminalWayOut : public testing::TestWithParam<WayOut> {};

// Whatever ends the program, the terminal's local flags must be as they were before it started.
// The signal is sent only after the probe has announced its read, so raw mode is there to be
// undone.
TEST_P(TerminalWayOut, GivesTheTerminalItsSettingsBack) {
  ProbeFolder run;
  ChildProcess child =
      start_child({kProbe, "keys", "1"}, {run.display_setting()}, ChildInput::kTerminal);
  const termios before = child.terminal_at_start();
  ASSERT_TRUE(child.wait_for_errors("reading"));
  if (GetParam().signal == 0) {
    child.write_input("a");
  } else if (GetParam().signal == SIGTSTP) {
    // Ctrl-Z: while the program is stopped the terminal is the shell's again; when it goes on,
    // raw mode is back and the key read with it.
    kill(child.pid(), SIGTSTP);
    // kill() returns before the child has stopped, so the state is polled; only then do the
    // terminal's settings mean anything.
    ASSERT_TRUE(eventually([&] { return stopped(child.pid()); }, std::chrono::seconds(30)));
    EXPECT_EQ(child.terminal().c_lflag, before.c_lflag);
    kill(child.pid(), SIGCONT);
    // Echo going off again is the sign that raw mode is back. The key is typed only after that.
    ASSERT_TRUE(eventually([&] { return (child.terminal().c_lflag & ECHO) == 0; },
                           std::chrono::seconds(30)));
    child.write_input("a");
  } else {
    kill(child.pid(), GetParam().signal);
  }
  const ChildResult result = child.finish();
  EXPECT_EQ(result.exit_code, GetParam().exit_code);
  EXPECT_EQ(result.signal, GetParam().ending_signal);
  EXPECT_EQ(child.terminal().c_lflag, before.c_lflag);
}

// SIGINT is turned into an ordinary exit with the break code. SIGTERM and SIGHUP must still be
// seen by the parent as the cause of death, although the terminal is put right first.
INSTANTIATE_TEST_SUITE_P(Console, TerminalWayOut,
                         testing::Values(WayOut{"NormalEnd", 0, 0, 0},
                                         WayOut{"StoppedAndContinued", SIGTSTP, 0, 0},
                                         WayOut{"Break", SIGINT, kExitBreak, 0},
                                         WayOut{"Terminated", SIGTERM, -1, SIGTERM},
                                         WayOut{"HungUp", SIGHUP, -1, SIGHUP}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Keys, EndOfInputWithNoMonitorEndsWithAMessage) {
  ProbeFolder run;
  ChildProcess child =
      start_child({kProbe, "keys", "1"}, {run.display_setting()}, ChildInput::kNull);
  // Standard input is at its end from the start and nobody is attached as monitor, so the read has
  // nothing to wait for; it must end the program and not sleep forever.
  const ChildResult result = child.finish();
  EXPECT_EQ(result.exit_code, kExitNoInput);
  EXPECT_THAT(result.err, testing::HasSubstr(kNoInputMessage));
  EXPECT_EQ(result.out, "");
}

// Standard input at its end (the reader sleeps on the ring) or open and silent (it sleeps on
// standard input): either way a key pushed by another process ends the wait.
class PushedKeys : public testing::TestWithParam<ChildInput> {};

TEST_P(PushedKeys, WakeABlockedRead) {
  ProbeFolder run;
  // The test attaches as monitor before the child starts. In the case where standard input has
  // ended, this is what keeps the read waiting instead of ending the program.
  ega::Display monitor = open_display(run.display(), ega::DisplayRole::kMonitor);
  ChildProcess child = start_child({kProbe, "keys", "1"}, {run.display_setting()}, GetParam());
  // The key is pushed only once the read is announced, so it was not in the ring when the program
  // started.
  ASSERT_TRUE(child.wait_for_errors("reading"));
  const std::uint8_t key = 'x';
  EXPECT_EQ(ega::push_keys(monitor.header(), &key, 1), 1u);
  const ChildResult result = child.finish();
  EXPECT_EQ(result.out, "120\n");
  EXPECT_EQ(result.exit_code, 0) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Console, PushedKeys, testing::Values(ChildInput::kNull, ChildInput::kPipe),
                         [](const auto& test) {
                           return test.param == ChildInput::kNull ? "StdinEnded" : "StdinSilent";
                         });

// A break reaches the program either as SIGINT or as a change of the counter in the shared display
// header.
enum class BreakSource { kInterrupt, kMonitor };

struct BreakCase {
  const char* name;
  const char* command;
  BreakSource source;
  const char* printed;
  int exit_code;
};

void PrintTo(const BreakCase& c, std::ostream* out) {
  *out << c.name;
}

class BreakDuringKeyRead : public testing::TestWithParam<BreakCase> {};

// The same wait is broken in two ways, each with the break check on and off. Standard input stays
// open and silent, so neither a key nor the end of input can finish the read in place of the
// break.
TEST_P(BreakDuringKeyRead, EndsTheProgramOrReadsAsThree) {
  const BreakCase& c = GetParam();
  ProbeFolder run;
  ega::Display monitor = open_display(run.display(), ega::DisplayRole::kMonitor);
  ChildProcess child =
      start_child({kProbe, c.command, "1"}, {run.display_setting()}, ChildInput::kPipe);
  ASSERT_TRUE(child.wait_for_errors("reading"));
  if (c.source == BreakSource::kInterrupt) {
    kill(child.pid(), SIGINT);
  } else {
    // The child looks at the same memory from another process, so the counter is raised
    // atomically. Nothing here signals the child: the waiting read has to notice the change by
    // itself.
    std::atomic_ref<std::uint32_t>(monitor.header().break_count).fetch_add(1);
  }
  const ChildResult result = child.finish();
  EXPECT_EQ(result.out, c.printed);
  EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
}

// With the check on, the program ends before printing anything. With it off, the break is an
// ordinary key with the number 3, and the probe ends normally after its one read.
INSTANTIATE_TEST_SUITE_P(Console, BreakDuringKeyRead,
                         testing::Values(BreakCase{"InterruptWithTheCheckOn", "keys",
                                                   BreakSource::kInterrupt, "", kExitBreak},
                                         BreakCase{"InterruptWithTheCheckOff", "keys-unchecked",
                                                   BreakSource::kInterrupt, "3\n", 0},
                                         BreakCase{"MonitorBreakWithTheCheckOn", "keys",
                                                   BreakSource::kMonitor, "", kExitBreak},
                                         BreakCase{"MonitorBreakWithTheCheckOff", "keys-unchecked",
                                                   BreakSource::kMonitor, "3\n", 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Keys, ASnapshotOfTheVisiblePictureIsTakenAtEveryKeyRead) {
  ProbeFolder run;
  // The test does not create this folder; the probe has to make it.
  const std::filesystem::path shots = run.folder / "shots";
  ChildProcess child =
      start_child({kProbe, "keys", "2"}, {run.display_setting(), "EGA_SNAPSHOTS=" + shots.string()},
                  ChildInput::kPipe);
  child.write_input("ab");
  child.close_input();
  EXPECT_EQ(child.finish().exit_code, 0);
  // The numbering starts at 001 and goes up with each key read, so two reads give exactly two
  // pictures and the ending adds none.
  for (const char* name : {"001.png", "002.png"}) {
    EXPECT_EQ(read_file(shots / name).substr(0, 4), "\x89PNG") << name;
  }
  EXPECT_FALSE(std::filesystem::exists(shots / "003.png"));
}

TEST(Keys, KeysOfTheDisplayRingAreReadInOrder) {
  // This test uses the display of its own process and calls the console functions directly,
  // without a probe.
  ega::DisplayHeader& header = ega::program_display().header();
  const std::uint8_t keys[] = {kKeyExtended, 72, kKeyEnter};
  ASSERT_EQ(ega::push_keys(header, keys, sizeof keys), sizeof keys);
  // Asking whether a key waits must not take it: the first read after this still gives the first
  // byte of the pair.
  EXPECT_TRUE(key_pressed());
  EXPECT_EQ(read_key(), kKeyExtended);
  EXPECT_EQ(read_key(), 72);
  EXPECT_EQ(read_key(), kKeyEnter);
}

// The display of this test process, back in its power-on state.
ega::DisplayHeader& fresh_display();

// Keys in the order typed: a Ctrl-Break of the window after the keys typed before it and
// before those typed after it, and never between the 0 and the scan code of one key.
TEST(Keys, ACtrlBreakComesInTheOrderTypedAndNeverInsideAPair) {
  ega::DisplayHeader& header = fresh_display();
  // With the check on, the break would end the test program; off, it can be read and its place
  // among the keys seen.
  set_break_check(false);
  const std::uint8_t before[] = {'a', kKeyExtended, 72};
  ASSERT_EQ(ega::push_keys(header, before, sizeof before), sizeof before);
  // Pressed between the two pushes, so its place is after three bytes and before the next three.
  ega::press_break(header);
  const std::uint8_t after[] = {'b', kKeyExtended, 80};
  ASSERT_EQ(ega::push_keys(header, after, sizeof after), sizeof after);
  std::vector<int> read;
  // Seven reads cover everything: three bytes before the break, the break itself and three bytes
  // after it.
  for (int i = 0; i < 7; ++i) read.push_back(read_key());
  EXPECT_EQ(read, (std::vector<int>{'a', 0, 72, kKeyBreak, 'b', 0, 80}));

  // A break noticed right after the 0 of a pair waits until its scan code is read.
  ASSERT_EQ(ega::push_keys(header, before + 1, 2), 2u);
  EXPECT_EQ(read_key(), kKeyExtended);
  ega::add_shared(header.break_count, 1u);  // pressed, as far as the program can tell, earlier
  EXPECT_EQ(read_key(), 72);
  EXPECT_EQ(read_key(), kKeyBreak);
  // The break check is a setting of the whole process, so it is put back for the tests that run
  // after this one.
  set_break_check(true);
}

// The display of this test process, back in its power-on state.
ega::DisplayHeader& fresh_display() {
  // Tests in one process share this display, so each one that looks at the screen starts by
  // clearing what the one before it left. The reference returned points into the shared display,
  // so later writes show through it.
  const ega::DisplayRef display = ega::program_display();
  ega::reset_display(display.header(), display.memory());
  return display.header();
}

// Gives back what the call sent to standard output. The same call also changes the emulated
// screen, which the tests then inspect separately.
std::string written_line(std::string_view text) {
  testing::internal::CaptureStdout();
  write_line(text);
  return testing::internal::GetCapturedStdout();
}

// Cells lie row after row, two bytes each with the character first, so column 1 of row 0 has its
// character in byte 2 and its attribute in byte 3.
std::uint8_t cell_character(const ega::DisplayHeader& header, int column, int row) {
  return header.text[2 * (row * ega::kTextColumns + column)];
}
std::uint8_t cell_attribute(const ega::DisplayHeader& header, int column, int row) {
  return header.text[2 * (row * ega::kTextColumns + column) + 1];
}

TEST(WriteLine, TextModePutsTheTextAtTheCursorAndMovesToTheNextLine) {
  ega::DisplayHeader& header = fresh_display();
  header.text_attribute = 0x1E;
  // Kept in order to see that writing announces a change. Only a difference is asked for, not by
  // how much the counter moves.
  const std::uint32_t changes = header.change_counter;
  EXPECT_EQ(written_line("Hi"), "Hi\r\n");
  EXPECT_EQ(cell_character(header, 0, 0), 'H');
  EXPECT_EQ(cell_character(header, 1, 0), 'i');
  EXPECT_EQ(cell_attribute(header, 1, 0), 0x1E);
  // The cell after the text keeps its blank and its old attribute: the rest of the line is not
  // filled with the new colour.
  EXPECT_EQ(cell_character(header, 2, 0), ' ');
  EXPECT_EQ(cell_attribute(header, 2, 0), ega::kDefaultTextAttribute);
  EXPECT_EQ(header.cursor_column, 0);
  EXPECT_EQ(header.cursor_row, 1);
  EXPECT_NE(header.change_counter, changes);
}

TEST(RuntimeErrorReport, StandsOnTheEmulatedScreenTooAsAWrittenLine) {
  ega::DisplayHeader& header = fresh_display();
  header.cursor_row = 2;
  // The error now throws instead of ending the process, so that the test can look at its own
  // display afterwards. The mode holds for the whole process and is switched off again below.
  set_end_by_exception(true);
  testing::internal::CaptureStdout();
  EXPECT_THROW(runtime_error(kErrorFileNotFound, nullptr), ProgramEnded);
  const std::string out = testing::internal::GetCapturedStdout();
  set_end_by_exception(false);
  // A null place is reported as 0000:0000.
  const std::string report = "Runtime error 002 at 0000:0000.";
  EXPECT_EQ(out, report + "\r\n");
  std::string shown;
  // The cursor was put on row 2, so the report must stand there from column 0, and the cursor
  // moves on to row 3.
  for (int column = 0; column < static_cast<int>(report.size()); ++column) {
    shown += static_cast<char>(cell_character(header, column, 2));
  }
  EXPECT_EQ(shown, report);
  EXPECT_EQ(header.cursor_row, 3);
}

// The file errors of the system become the old system's few numbers, so that none of them is
// ever also one of the machine's own exit codes.
TEST(RuntimeErrorNumbers, AreTheOldSystemsFewForEveryReason) {
  EXPECT_EQ(ega::error_number_for(ENOENT), kErrorFileNotFound);
  EXPECT_EQ(ega::error_number_for(ENOTDIR), 3);
  EXPECT_EQ(ega::error_number_for(EMFILE), 4);
  EXPECT_EQ(ega::error_number_for(ENFILE), 4);
  // Very different reasons all become "access denied": missing rights, a read-only system, a
  // folder, a device failure, and errors with no close match in the old numbering.
  for (const int reason : {EACCES, EPERM, EROFS, EISDIR, EIO, ENXIO, EOVERFLOW, EREMOTE}) {
    EXPECT_EQ(ega::error_number_for(reason), kErrorAccessDenied) << std::strerror(reason);
  }
}

// EGA_SNAPSHOTS and EGA_FRAMES: the last folder of the path is made, nothing above it; a
// missing parent is refused by name. An EGA_DISPLAY set but empty is refused too.
struct FolderCase {
  const char* setting;
  const char* folder;  // in the probe's folder
  bool made;           // the folder is made and the program runs; else it is refused
};

class RecorderFolders : public testing::TestWithParam<FolderCase> {};

// Each case sets one recorder setting and runs a tiny allocation, so that the start-up alone
// decides the outcome.
TEST_P(RecorderFolders, OnlyTheLastFolderIsMade) {
  ProbeFolder run;
  const std::filesystem::path folder = run.folder / GetParam().folder;
  ChildProcess child =
      start_child({kProbe, "allocate", "1"},
                  {run.display_setting(), std::string(GetParam().setting) + "=" + folder.string()},
                  ChildInput::kNull);
  const ChildResult result = child.finish();
  if (GetParam().made) {
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
  } else {
    EXPECT_EQ(result.exit_code, kExitBadSetting);
    EXPECT_THAT(result.err, testing::HasSubstr("its parent folder " +
                                               folder.parent_path().string() + " does not exist"));
    // A refused start must leave nothing behind, so the missing parent is still missing.
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path()));
  }
}

INSTANTIATE_TEST_SUITE_P(Console, RecorderFolders,
                         testing::Values(FolderCase{"EGA_SNAPSHOTS", "shots", true},
                                         FolderCase{"EGA_SNAPSHOTS", "missing/shots", false},
                                         FolderCase{"EGA_FRAMES", "frames", true},
                                         FolderCase{"EGA_FRAMES", "missing/frames", false}));

// Only the empty value is given, without a display folder of the probe's own, because a valid
// setting would take its place.
TEST(Settings, AnEmptyDisplaySettingIsRefused) {
  // "NAME=" alone would remove the setting from the child's environment: env sets it empty.
  ChildProcess child =
      start_child({"env", "EGA_DISPLAY=", kProbe, "allocate", "1"}, {}, ChildInput::kNull);
  const ChildResult result = child.finish();
  EXPECT_EQ(result.exit_code, kExitBadSetting);
  EXPECT_THAT(result.err, testing::HasSubstr("EGA_DISPLAY=\"\": empty"));
}

TEST(WriteLine, TextModeScrollsAtTheBottom) {
  ega::DisplayHeader& header = fresh_display();
  header.text[2 * ega::kTextColumns] = 'X';  // row 1, column 0
  // The cursor is on the last row, so the line break after the text has to scroll by one: the X
  // goes from row 1 to row 0, the Z from the last row to the one above it, and the new last row is
  // blank. The cursor stays at the bottom.
  header.cursor_row = ega::kTextRows - 1;
  written_line("Z");
  EXPECT_EQ(cell_character(header, 0, 0), 'X');
  EXPECT_EQ(cell_character(header, 0, ega::kTextRows - 2), 'Z');
  EXPECT_EQ(cell_character(header, 0, ega::kTextRows - 1), ' ');
  EXPECT_EQ(header.cursor_row, ega::kTextRows - 1);
}

TEST(WriteLine, GraphicsModeDrawsTheCellOnTheVisiblePageInTheForegroundColour) {
  ega::DisplayHeader& header = fresh_display();
  header.mode = ega::kModeGraphics;
  header.visible_page = 1;
  // The low four bits, 14, are the foreground colour. The high part, 1, leaves no trace in the
  // picture: pixels outside the letter are expected to be 0.
  header.text_attribute = 0x1E;
  header.cursor_column = 2;
  header.cursor_row = 3;
  // The page is filled with 9, a colour the letter does not use, so that drawn pixels and
  // untouched ones can be told apart.
  std::memset(ega::program_display().page(1), 9, ega::kPageBytes);
  written_line("A");
  const std::uint8_t* page = ega::program_display().page(1);
  for (int y = 0; y < ega::kTextCellHeight; ++y) {
    for (int x = 0; x < ega::kTextCellWidth; ++x) {
      // The highest bit of a font row is its leftmost pixel, so x = 0 tests 0x80 and x = 7 tests
      // 0x01.
      const bool set = (ega::kFont8x14['A'][y] & (0x80 >> x)) != 0;
      // Column 2 begins at pixel 16, as a cell is 8 pixels wide, and row 3 begins three cell
      // heights down.
      EXPECT_EQ(page[(3 * ega::kTextCellHeight + y) * ega::kScreenWidth + 16 + x], set ? 14 : 0)
          << x << "," << y;
    }
  }
  // The letter covers pixels 16 to 23, so 15 and 24 are the nearest ones that must keep the fill
  // colour.
  EXPECT_EQ(page[3 * ega::kTextCellHeight * ega::kScreenWidth + 15], 9);  // left neighbour
  EXPECT_EQ(page[3 * ega::kTextCellHeight * ega::kScreenWidth + 24], 9);  // right neighbour
  EXPECT_EQ(ega::program_display().page(0)[0], 0);
  EXPECT_EQ(header.cursor_row, 4);
  EXPECT_EQ(cell_character(header, 2, 3), ' ');  // the text screen is not the graphics mode's
}

TEST(WriteLine, GraphicsModeMovesThePictureUpAtTheBottom) {
  ega::DisplayHeader& header = fresh_display();
  header.mode = ega::kModeGraphics;
  header.cursor_row = ega::kTextRows - 1;
  std::uint8_t* page = ega::program_display().page(0);
  // A single marked pixel shows the movement: one text row further up, it must be at offset 5.
  page[ega::kTextCellHeight * ega::kScreenWidth + 5] = 12;  // first pixel row of text row 1
  // Empty text draws nothing, so all changes come from moving to the next line.
  written_line("");
  EXPECT_EQ(page[5], 12);
  EXPECT_EQ(page[ega::kTextCellHeight * ega::kScreenWidth + 5], 0);
  const std::size_t last_row = ega::kPageBytes - ega::kTextCellHeight * ega::kScreenWidth;
  // The row freed at the bottom must be cleared completely, not left as a copy of the row above.
  EXPECT_EQ(std::count(page + last_row, page + ega::kPageBytes, 0),
            ega::kTextCellHeight * ega::kScreenWidth);
  EXPECT_EQ(header.cursor_row, ega::kTextRows - 1);
}

TEST(WriteLine, ACorruptCursorKeepsTheTextInsideTheScreen) {
  ega::DisplayHeader& header = fresh_display();
  // The mode is neither of the known ones and the cursor is far outside the screen. The result is
  // that of text mode with the cursor in the last cell: A is written there, the screen scrolls and
  // B goes to column 0 of the last row, then the end of the line scrolls again. A therefore ends
  // three rows from the bottom edge and B two.
  header.mode = 200;
  header.cursor_column = 250;
  header.cursor_row = 250;
  written_line("AB");
  EXPECT_EQ(cell_character(header, ega::kTextColumns - 1, ega::kTextRows - 3), 'A');
  EXPECT_EQ(cell_character(header, 0, ega::kTextRows - 2), 'B');
  EXPECT_EQ(header.cursor_column, 0);
  EXPECT_EQ(header.cursor_row, ega::kTextRows - 1);
  const ega::DisplayMemory& memory = ega::program_display().memory();
  // The text must not have spilled into the pixel memory of either page.
  for (const auto& page : memory.pages) {
    EXPECT_EQ(std::count(page, page + ega::kPageBytes, 0), ega::kPageBytes);
  }
}

TEST(Heap, BlocksAreZeroedAndTheBudgetIsKept) {
  ega::Settings& settings = ega::settings();
  // A copy of all settings, put back at the end, because the limit holds for the whole process.
  const ega::Settings saved = settings;
  settings.memory_limited = true;
  settings.memory_limit = SIZE_MAX / 2;
  // Blocks taken earlier in this process count against the budget. A huge limit less what is then
  // available gives the amount in use, so a limit of that amount plus 1000 leaves exactly 1000
  // bytes.
  const std::size_t used = settings.memory_limit - memory_available();
  settings.memory_limit = used + 1000;
  ASSERT_EQ(memory_available(), 1000u);

  // Gives null where allocate would end the program, and takes nothing from the budget: after the
  // block of 600 there are still 400 bytes left.
  EXPECT_EQ(try_allocate(1001), nullptr);
  std::byte* block = allocate(600);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::count(block, block + 600, std::byte{0}), 600);
  EXPECT_EQ(memory_available(), 400u);
  // One byte too many ends the program. This happens in a child process, so the parent's budget is
  // unchanged, and the exact fit of 400 bytes succeeds next.
  EXPECT_EXIT(allocate(401), testing::ExitedWithCode(kErrorHeapOverflow), "");
  EXPECT_NE(allocate(400), nullptr);
  EXPECT_EQ(memory_available(), 0u);
  settings = saved;
}

}  // namespace
