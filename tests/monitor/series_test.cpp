// The series launcher of the demo folder, with its window (keys typed into the monitor) and
// headless (keys on its standard input): 4 ends in text mode, 1 plays dissolve, 2 cells,
// 3 balance, and other keys leave the menu waiting. Then what it says: its options, the window's
// title, one launcher a display, where its pictures go, a damaged pair of data files, a
// program's failure in words, and the tools it cannot find.
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/posix/display_file.h"
#include "platform/posix/png.h"
#include "platform/runtime/console.h"
#include "tests/monitor/monitor_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each of these counts is used twice, as the number of Enter keys sent and as the number of prompt
// snapshots expected, so it must match the prompts at which the demonstration really stops.
constexpr int kDissolvePrompts = 12;
constexpr int kBalancePrompts = 9;
constexpr int kCellsPrompts = 12;

// One run of the launcher. window_keys are sent only when headless is false; input is written in
// both forms, and the window rows leave it empty so that their choices can come from the window
// alone.
struct SeriesCase {
  const char* name;
  bool headless;
  std::vector<std::string> window_keys;  // typed into the monitor's window
  std::string input;                     // on the launcher's standard input
  // Also decides whether a headless run must show its menu a second time.
  int prompts;                           // of the demonstrations played, 0 when none is
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SeriesCase& row, std::ostream* out) {
  *out << row.name;
}

// The window's counterpart of play_then_end_input, as X key names that are sent one by one: "1",
// twelve times "Return", then "4", 14 keys in all.
std::vector<std::string> play_then_end() {
  std::vector<std::string> keys = {"1"};
  keys.insert(keys.end(), kDissolvePrompts, "Return");
  keys.push_back("4");
  return keys;
}

// The choice, an Enter for every prompt of the demonstration, then 4.
std::string play_then_end_input(char choice, int prompts) {
  // Enter is a carriage return here, not a newline. For ('1', 12) the result is "1", twelve "\r"
  // and "4", 14 bytes.
  std::string input(1, choice);
  input.append(static_cast<std::size_t>(prompts), '\r');
  input.push_back('4');
  return input;
}

// The key read snapshots of the demonstration's prompts (not the launcher's menu snapshots).
int count_prompt_snapshots(const std::filesystem::path& folder) {
  int count = 0;
  // With an error code, a folder that cannot be opened gives an iterator already at its end
  // instead of an exception, so a run that made no folder counts as 0.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename().string();
    // A prompt's picture is also written at 4:3, and counting both would double the result:
    // "001.png" counts, while "menu-1.png" and a name ending in "-4x3.png" do not.
    if (entry.path().extension() == ".png" && !name.starts_with("menu-") &&
        !name.ends_with("-4x3.png")) {
      ++count;
    }
  }
  return count;
}

class SeriesTest : public MonitorTest, public testing::WithParamInterface<SeriesCase> {
 protected:
  // Opens the display file anew on each call and gives 0 while no monitor is attached, so it can
  // be polled. The pid is read atomically because other processes write the header.
  std::int32_t attached_monitor() const {
    const ega::Display display = open_display();
    return ega::monitor_attached(display.header())
               ? std::atomic_ref<std::int32_t>(display.header().monitor_pid).load()
               : 0;
  }
};

// Both forms share the start and the final checks. A headless run has all its keys before the wait
// for its end; a window run is first driven key by key through the monitor.
TEST_P(SeriesTest, EndsInTextModeAfterPlayingWhatWasChosen) {
  const SeriesCase& row = GetParam();
  REQUIRE_BUILT(built_demo("menu"));
  REQUIRE_BUILT(built_demo("series"));
  REQUIRE_BUILT(built_demo("dissolve"));
  REQUIRE_BUILT(built_demo("lesson"));
  const std::filesystem::path shots = folder_ / "shots";
  ChildOptions options = child_options();
  options.folder = EGA_DEMO_DIR;
  options.environment.push_back("EGA_SNAPSHOTS=" + shots.string());
  options.output = ChildOutput::kTogether;
  std::vector<std::string> command = {built_demo("series").string()};
  if (row.headless) command.push_back("--headless");
  ChildProcess series = ChildProcess::start(command, options);
  // All keys are written at once and the input is then closed. A window row writes nothing, so its
  // launcher finds its standard input at the end from the start.
  ASSERT_TRUE(series.write_input(row.input));
  series.close_input();

  std::int32_t monitor = 0;
  if (!row.headless) {
    // Keys go to the window once the menu has been painted and has ended.
    ASSERT_TRUE(eventually(
        [&] {
          // The pid is kept outside the lambda because it is needed twice more: to find the
          // window, and at the end to check that the monitor's process is gone.
          monitor = attached_monitor();
          const ega::Display display = open_display();
          return monitor != 0 && display.header().mode == ega::kModeGraphics &&
                 std::atomic_ref<std::int32_t>(display.header().program_pid).load() == 0;
        },
        kStartLimit))
        << "no monitor and menu: " << series.output();
    const unsigned long window = window_of_monitor(monitor);
    ASSERT_NE(window, 0u);
    // Keys typed while no program runs reach only a launcher waiting for its choice, one at a
    // time: each waits until the one before has been taken, and after a choice until its lesson
    // runs.
    const ega::Display display = open_display();
    // Reads the pid from the header at each call, so one opened display is enough to follow
    // programs as they start and end.
    const auto program_runs = [&] {
      return ega::process_alive(std::atomic_ref<std::int32_t>(display.header().program_pid).load());
    };
    for (const std::string& key : row.window_keys) {
      // While a program runs this passes at once, so the Enters may queue up ahead of its prompts.
      // While none runs it holds until the queue is empty, so that "x" is not sent before the
      // launcher has taken "5".
      ASSERT_TRUE(eventually(
          [&] { return program_runs() || ega::keys_waiting(display.header()) == 0; }, kStartLimit));
      ASSERT_TRUE(screen_.send_keys(window, {key}));
      // An empty queue only shows that the "1" was taken, not that dissolve has started. Without
      // this wait the first Return could be sent while there is no lesson yet to read it.
      if (key == "1") {
        ASSERT_TRUE(eventually(program_runs, kStartLimit)) << series.output();
      }
    }
  }

  // The result is an optional, so a launcher still running at the limit fails here as well as one
  // that ends with another code.
  ASSERT_EQ(series.wait(kSeriesLimit), 0) << series.output();
  const ega::Display display = open_display();
  EXPECT_EQ(display.header().mode, ega::kModeText);
  // EGA_SNAPSHOTS is set for both forms, so window rows are counted too.
  EXPECT_EQ(count_prompt_snapshots(shots), row.prompts) << series.output();
  if (row.headless) {
    EXPECT_TRUE(std::filesystem::exists(shots / "menu-1.png")) << series.output();
    // The menu is pictured each time it is shown. With 4 as the first key it appears once; after a
    // demonstration it comes back before the 4 is read, which gives menu-2.png.
    EXPECT_EQ(std::filesystem::exists(shots / "menu-2.png"), row.prompts > 0);
    // Each picture also at 4:3, as the window's screenshot is.
    const std::optional<ega::Picture> wide = ega::read_png(shots / "menu-1-4x3.png");
    ASSERT_TRUE(wide.has_value()) << series.output();
    EXPECT_EQ(wide->height, 480);
    // Counted separately because count_prompt_snapshots leaves the 4:3 pictures out. With 12
    // prompts there must be 12 plain pictures and 12 wide ones. The folder surely exists by now,
    // as menu-1-4x3.png was read from it.
    int wide_prompts = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shots)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with("-4x3.png") && !name.starts_with("menu-")) ++wide_prompts;
    }
    EXPECT_EQ(wide_prompts, row.prompts);
    EXPECT_NE(series.output().find("pictures in " + shots.string()), std::string::npos)
        << series.output();
  } else {
    // The monitor that the launcher opened closes with it.
    EXPECT_TRUE(eventually([&] { return kill(monitor, 0) != 0; }, kStartLimit));
  }
}

// The lambda at the end makes each row's name part of its test's name, so the names must differ
// and hold letters and digits only. In the first row three keys that are no choice must be taken
// without starting anything before 4 ends the run.
INSTANTIATE_TEST_SUITE_P(
    Choices, SeriesTest,
    testing::Values(
        SeriesCase{"WindowIgnoresOtherKeysThenFourEnds", false, {"5", "x", "F1", "4"}, "", 0},
        SeriesCase{"WindowOnePlaysDissolve", false, play_then_end(), "", kDissolvePrompts},
        SeriesCase{"HeadlessFourEnds", true, {}, "4", 0},
        SeriesCase{"HeadlessOnePlaysDissolve",
                   true,
                   {},
                   play_then_end_input('1', kDissolvePrompts),
                   kDissolvePrompts},
        SeriesCase{"HeadlessTwoPlaysCells",
                   true,
                   {},
                   play_then_end_input('2', kCellsPrompts),
                   kCellsPrompts},
        SeriesCase{"HeadlessThreePlaysBalance",
                   true,
                   {},
                   play_then_end_input('3', kBalancePrompts),
                   kBalancePrompts}),
    [](const testing::TestParamInfo<SeriesCase>& test) { return test.param.name; });

// No key is given, so the launcher must end with kExitNoInput instead of waiting at its menu for
// ever, and must say which choice it was still missing.
TEST_F(MonitorTest, HeadlessSeriesEndsClearlyWhenTheKeysRunOut) {
  REQUIRE_BUILT(built_demo("menu"));
  REQUIRE_BUILT(built_demo("series"));
  ChildOptions options = child_options();
  options.folder = EGA_DEMO_DIR;
  options.environment.push_back("EGA_SNAPSHOTS=" + (folder_ / "shots").string());
  options.output = ChildOutput::kTogether;
  std::string output;
  EXPECT_EQ(
      run_command({built_demo("series").string(), "--headless"}, options, kSeriesLimit, &output),
      kExitNoInput);
  EXPECT_NE(output.find("series: standard input ended before the choice 4 (exit)"),
            std::string::npos)
      << output;
}

// One command line with its outcome. `says` is looked for anywhere in the output; where it ends in
// a newline, as for the unknown option, nothing more may follow on that line.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  int exit_code;
  const char* says;  // a line (or its start) of what it writes
};

void PrintTo(const CommandLineCase& row, std::ostream* out) {
  *out << row.name;
}

class SeriesCommandLine : public MonitorTest,
                          public testing::WithParamInterface<CommandLineCase> {};

// An option must be judged before the display is opened. The test opens no display itself, so a
// display file found afterwards would have been made by the launcher.
TEST_P(SeriesCommandLine, HelpOrAClearRefusalBeforeAnythingStarts) {
  const CommandLineCase& row = GetParam();
  std::vector<std::string> command = {built_demo("series").string()};
  command.insert(command.end(), row.arguments.begin(), row.arguments.end());
  ChildOptions options = child_options();
  options.output = ChildOutput::kTogether;
  std::string output;
  EXPECT_EQ(run_command(command, options, kStartLimit, &output), row.exit_code) << output;
  EXPECT_NE(output.find(row.says), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(display_path_)) << "the display was touched";
}

// The refusals share exit code 2, and only the help ends with 0. "no-such-folder" is a relative
// path, looked up from the test's own folder, where the launcher runs.
INSTANTIATE_TEST_SUITE_P(
    Options, SeriesCommandLine,
    testing::Values(
        CommandLineCase{"Help", {"--help"}, 0, "usage: series [--integer] [--square]"},
        CommandLineCase{"UnknownOption", {"--frob"}, 2, "series: unknown option '--frob'\n"},
        CommandLineCase{"WindowOptionWithoutAWindow",
                        {"--headless", "--square"},
                        2,
                        "series: --square is an option of the window, and --headless opens none"},
        CommandLineCase{"LessonThatIsNoFolder",
                        {"--lesson", "no-such-folder"},
                        2,
                        "series: no-such-folder is no lesson folder: it has no lesson.txt"}),
    [](const testing::TestParamInfo<CommandLineCase>& test) { return test.param.name; });

// The title of the monitor's window once it holds `text`; what it held last otherwise.
std::string title_once_it_holds(const VirtualScreen& screen, unsigned long window,
                                const std::string& text) {
  // What eventually returns is not used: the caller looks for the text again in the title it gets
  // back, and so can print the last title seen when the text never came.
  std::string title;
  eventually(
      [&] {
        title = screen.title(window);
        return title.find(text) != std::string::npos;
      },
      kStartLimit);
  return title;
}

// launcher_window returns only once the first launcher waits at its menu, so the second one surely
// meets a display that is taken. The first must then still work: it keeps its entry in the header
// and ends on 4.
TEST_F(MonitorTest, ASecondLauncherOnTheDisplayIsRefusedBeforeItTakesAnyKey) {
  REQUIRE_BUILT(built_demo("series"));
  ChildOptions options = child_options();
  options.output = ChildOutput::kTogether;
  ChildProcess first = ChildProcess::start({built_demo("series").string()}, options);
  const std::int32_t monitor = launcher_window();
  ASSERT_NE(monitor, 0) << first.output();

  // The second one is refused although keys are waiting for the first.
  ASSERT_EQ(run_command({built_tool("ega").string(), "type", "x"}, child_options(), kStartLimit),
            0);
  std::string output;
  EXPECT_EQ(run_command({built_demo("series").string()}, options, kStartLimit, &output),
            kExitNoDisplay);
  EXPECT_NE(output.find("series: the display " + display_path_.string() +
                        " is in use by another launcher (pid " + std::to_string(first.pid()) + ")"),
            std::string::npos)
      << output;
  {
    // The refused launcher must leave the owner's pid as it was, neither putting its own there nor
    // clearing it.
    const ega::Display display = open_display();
    EXPECT_EQ(std::atomic_ref<std::int32_t>(display.header().launcher_pid).load(), first.pid());
  }
  const unsigned long window = window_of_monitor(monitor);
  ASSERT_NE(window, 0u);
  // The "x" typed earlier is no choice, so it does not stop this 4 from ending the first launcher.
  ASSERT_TRUE(screen_.send_keys(window, {"4"}));
  EXPECT_EQ(first.wait(kSeriesLimit), 0) << first.output();
  const ega::Display display = open_display();
  // A launcher that ends takes its pid out of the header, where 0 stands for no launcher.
  EXPECT_EQ(std::atomic_ref<std::int32_t>(display.header().launcher_pid).load(), 0);
}

// Runs the headless launcher at `program` in `folder` with keys on its input; its exit code,
// with all it wrote in `output`.
int run_headless(const ChildOptions& base, const fs::path& program, const fs::path& folder,
                 const std::string& keys, std::string& output) {
  // Works on a copy, so the caller's options keep their own folder and output.
  ChildOptions options = base;
  options.folder = folder;
  options.output = ChildOutput::kTogether;
  ChildProcess series = ChildProcess::start({program.string(), "--headless"}, options);
  // The result is not checked, because a launcher that refuses its settings may end before it
  // reads any key. The callers judge by the exit code and the output.
  series.write_input(keys);
  series.close_input();
  const std::optional<int> code = series.wait(kSeriesLimit);
  output = series.output();
  // A run without an exit code within the limit gives -1, which no program can end with, as exit
  // codes lie between 0 and 255.
  return code.value_or(-1);
}

// --lesson DIR plays the folder first, then the menu comes as always.
TEST_F(MonitorTest, HeadlessSeriesPlaysALessonFolderThenShowsTheMenu) {
  REQUIRE_BUILT(built_demo("series"));
  const fs::path lesson = folder_ / "my-lesson";
  // The lesson folder is made by the shapes tool itself, so the test follows whatever that tool
  // writes for a new lesson.
  ASSERT_EQ(run_command({(fs::path(EGA_BINARY_DIR) / "shapes").string(), "new", lesson.string()},
                        child_options(), kStartLimit),
            0);
  const fs::path pictures = folder_ / "pictures";
  ChildOptions options = child_options();
  options.environment.push_back("EGA_SNAPSHOTS=" + pictures.string());
  options.folder = folder_;
  options.output = ChildOutput::kTogether;
  ChildProcess series = ChildProcess::start(
      {built_demo("series").string(), "--headless", "--lesson", lesson.string()}, options);
  // Three Enters for the new lesson's three prompts, then 4 for the menu that follows. A change in
  // the number of prompts of a new lesson must be matched here and in the pictures checked below.
  series.write_input("\r\r\r4");
  series.close_input();
  const std::optional<int> code = series.wait(kSeriesLimit);
  ASSERT_EQ(code.value_or(-1), 0) << series.output();
  // A lesson's pictures go into a folder of their own named "lesson-" and the lesson folder's
  // name, here "lesson-my-lesson", while the menu's pictures lie directly in the picture folder.
  for (const char* shot : {"001.png", "002.png", "003.png"}) {
    EXPECT_TRUE(fs::exists(pictures / "lesson-my-lesson" / shot)) << shot << series.output();
  }
  // A fourth picture would mean that the lesson had read the 4 meant for the menu.
  EXPECT_FALSE(fs::exists(pictures / "lesson-my-lesson" / "004.png"));
  EXPECT_TRUE(fs::exists(pictures / "menu-1.png")) << series.output();
}

TEST_F(MonitorTest, HeadlessPicturesGoIntoANamedFolderOfTheCurrentFolderWhenNoneIsAsked) {
  REQUIRE_BUILT(built_demo("series"));
  const fs::path here = folder_ / "here";
  // An empty folder to run in, so that whatever is listed there afterwards was made by the
  // launcher.
  fs::create_directory(here);
  std::string output;
  ASSERT_EQ(run_headless(child_options(), built_demo("series"), here, "4", output), 0) << output;
  std::vector<fs::path> made;
  for (const auto& entry : fs::directory_iterator(here)) made.push_back(entry.path());
  ASSERT_EQ(made.size(), 1u) << output;
  // Only the start of the name is fixed. The full name is therefore taken from the listing and
  // then looked for in both messages, the one that announces the folder and the one that reports
  // it.
  EXPECT_TRUE(made[0].filename().string().starts_with("series-pictures-")) << made[0];
  EXPECT_TRUE(fs::exists(made[0] / "menu-1.png"));
  EXPECT_TRUE(fs::exists(made[0] / "menu-1-4x3.png"));
  EXPECT_NE(output.find("series: pictures go to " + made[0].string() + "\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("series: pictures in " + made[0].string()), std::string::npos) << output;
}

// A picture folder that cannot be made, with the reason expected after the folder's name in the
// message.
struct PictureFolderCase {
  const char* name;
  const char* folder;  // EGA_SNAPSHOTS, in the test's folder, where "file" is a regular file
  const char* says;
};

void PrintTo(const PictureFolderCase& row, std::ostream* out) {
  *out << row.name;
}

class SeriesPictureFolder : public MonitorTest,
                            public testing::WithParamInterface<PictureFolderCase> {};

TEST_P(SeriesPictureFolder, IsRefusedSayingWhatIsWrongAndNothingAboveItIsMade) {
  REQUIRE_BUILT(built_demo("series"));
  const PictureFolderCase& row = GetParam();
  // Made for every row, though only two of them use it: once as the parent of the wanted folder
  // and once in its very place.
  write_file(folder_ / "file", "not a folder");
  const fs::path folder = folder_ / row.folder;
  ChildOptions options = child_options();
  options.environment.push_back("EGA_SNAPSHOTS=" + folder.string());
  std::string output;
  // The 4 is sent so that a launcher which accepted the folder would end normally with 0, and not
  // be mistaken for one that refused.
  EXPECT_EQ(run_headless(options, built_demo("series"), folder_, "4", output), kExitBadSetting);
  EXPECT_NE(output.find("series: cannot make the picture folder " + folder.string() + ": " +
                        std::string(row.says)),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("pictures in"), std::string::npos) << output;
  // For "missing/shots" the launcher must not make "missing" on the way; only the last folder of
  // the path is its own to create.
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// The first two reasons are the launcher's own words; "File exists" is the system's text for the
// error EEXIST.
INSTANTIATE_TEST_SUITE_P(
    Folders, SeriesPictureFolder,
    testing::Values(PictureFolderCase{"ParentMissing", "missing/shots",
                                      "its parent folder does not exist"},
                    PictureFolderCase{"ParentIsAFile", "file/shots", "its parent is not a folder"},
                    PictureFolderCase{"AFileInItsPlace", "file", "File exists"}),
    [](const testing::TestParamInfo<PictureFolderCase>& test) { return test.param.name; });

// A copy of the demo folder in `parent`, without the files named in `left_out`: no tools
// beside its launcher, nor one folder up.
fs::path copy_demo(const fs::path& parent, const std::vector<std::string>& left_out = {}) {
  const fs::path copy = parent / "demo";
  fs::create_directory(copy);
  for (const auto& entry : fs::directory_iterator(EGA_DEMO_DIR)) {
    const std::string name = entry.path().filename().string();
    // Names are compared whole and only at the top of the demo folder, so "lessons" leaves out
    // that folder with all it holds.
    if (std::find(left_out.begin(), left_out.end(), name) != left_out.end()) continue;
    // Without options a folder is copied with the files directly in it, but not the folders
    // further down. A test that needs something deeper must copy it itself.
    fs::copy(entry.path(), copy / name);
  }
  return copy;
}

// The environment's PATH with the build folder (ega, shapes) in front.
std::string path_with_tools() {
  // Being in front, the build folder wins over an installed ega. If PATH is unset the result ends
  // in ":/usr/bin:/bin", so the system's commands are still found.
  const char* path = std::getenv("PATH");
  return "PATH=" + std::string(EGA_BINARY_DIR) + ":" + (path != nullptr ? path : "/usr/bin:/bin");
}

std::string lesson_keys() {
  return play_then_end_input('1', kDissolvePrompts);
}

// The launcher runs in the folder above the copy, so the folder in its message shows that the data
// files are looked for beside the launcher and not in the current folder.
TEST_F(MonitorTest, AProgramsRuntimeErrorIsNamedInWordsWithWhereItsFilesAreLookedFor) {
  const fs::path demo = copy_demo(folder_, {"shapes.tex"});
  ChildOptions options = child_options();
  options.environment.push_back(path_with_tools());
  std::string output;
  // The series passes on the failure: it ends with 2 although the keys finish with the 4 that
  // otherwise gives 0.
  EXPECT_EQ(run_headless(options, demo / "series", folder_, lesson_keys(), output), 2);
  EXPECT_NE(output.find("Runtime error 002 at "), std::string::npos) << output;
  EXPECT_NE(output.find("series: dissolve ended with runtime error 2: a file was not found; "
                        "shapes.out and shapes.tex must be in " +
                        demo.string() + "\n"),
            std::string::npos)
      << output;
}

TEST_F(MonitorTest, ADamagedPairIsNamedBeforeTheLessonPlaysAsTheFilesSay) {
  const fs::path demo = copy_demo(folder_);
  const std::string scenes = read_file(demo / "shapes.tex");
  // Keeps the first half of the file: 1001 bytes become 500. The check for a missing CR LF below
  // relies on this cut falling inside a line; one just after a line's end would not bring that
  // message.
  write_file(demo / "shapes.tex", scenes.substr(0, scenes.size() / 2));
  ChildOptions options = child_options();
  options.environment.push_back(path_with_tools());
  std::string output;
  // Damage is reported but does not stop the series: the lesson still takes its Enters and 4 ends
  // with 0.
  EXPECT_EQ(run_headless(options, demo / "series", folder_, lesson_keys(), output), 0) << output;
  const std::string named =
      "series: shapes.out and shapes.tex in " + demo.string() + " are damaged (";
  // The searches below start from this position, so the details must follow the line that names
  // the pair, and the same words earlier in the output do not count.
  const std::size_t at = output.find(named);
  ASSERT_NE(at, std::string::npos) << output;
  EXPECT_NE(output.find("\n  shapes.tex: line ", at), std::string::npos) << output;
  EXPECT_NE(output.find("the file ends without CR LF", at), std::string::npos) << output;
}

TEST_F(MonitorTest, WithoutTheEgaToolTheLauncherSaysWhereItLooked) {
  // A copy is needed because the launcher in the build tree would find the build's own ega.
  // Nothing named ega lies in the copy or in the folder above it, which leaves only PATH.
  const fs::path demo = copy_demo(folder_);
  ChildOptions options = child_options();
  // A PATH of the test's own: the system's commands that the launcher uses, but no ega, even
  // where one is installed.
  const fs::path commands = folder_ / "commands";
  fs::create_directory(commands);
  for (const fs::directory_entry& entry : fs::directory_iterator("/usr/bin")) {
    if (entry.path().filename() != "ega") {
      fs::create_symlink(entry.path(), commands / entry.path().filename());
    }
  }
  options.environment.push_back("PATH=" + commands.string());
  std::string output;
  // All three places must be named in the order given, the second being the test's own folder,
  // since the copy lies directly in it.
  EXPECT_EQ(run_headless(options, demo / "series", folder_, "4", output), 1);
  EXPECT_NE(
      output.find("series: the ega command is missing: looked beside the launcher (" +
                  demo.string() + "), one folder up (" + folder_.string() + ") and on PATH\n"),
      std::string::npos)
      << output;
}

// Inside the build tree the build's own tools come first: an ega on PATH (an installed copy's)
// is not the one the build's launcher runs.
TEST_F(MonitorTest, TheBuildsLauncherRunsTheBuildsToolsBeforeThoseOnPath) {
  REQUIRE_BUILT(built_demo("series"));
  const fs::path elsewhere = folder_ / "installed";
  fs::create_directory(elsewhere);
  const fs::path marker = folder_ / "the-other-ega-ran";
  for (const char* tool : {"ega", "shapes"}) {
    write_file(elsewhere / tool, "#!/bin/sh\ntouch '" + marker.string() + "'\nexit 1\n");
    // Without the execute permission a search along PATH would pass these scripts over, and the
    // marker would be absent whatever the order of the search.
    fs::permissions(elsewhere / tool, fs::perms::owner_all);
  }
  ChildOptions options = child_options();
  const char* path = std::getenv("PATH");
  // Their folder comes first on PATH, so the launcher can miss them only by looking in the build's
  // folders before PATH.
  options.environment.push_back("PATH=" + elsewhere.string() + ":" +
                                (path != nullptr ? path : "/usr/bin:/bin"));
  std::string output;
  EXPECT_EQ(run_headless(options, built_demo("series"), folder_, "4", output), 0) << output;
  EXPECT_FALSE(fs::exists(marker)) << output;
}

TEST_F(MonitorTest, TheWindowsTitleSaysWhatTheMenuWaitsForAndPassesOnTheWindowsOptions) {
  // A demo folder without the lesson folders: choices 2 and 3 then have nothing to play.
  const fs::path demo = copy_demo(folder_, {"lessons"});
  ChildOptions options = child_options();
  options.environment.push_back(path_with_tools());
  options.output = ChildOutput::kTogether;
  ChildProcess series = ChildProcess::start({(demo / "series").string(), "--square"}, options);
  const std::int32_t monitor = launcher_window();
  ASSERT_NE(monitor, 0) << series.output();
  const unsigned long window = window_of_monitor(monitor);
  ASSERT_NE(window, 0u);
  // Waits for the title up to the opening bracket only; the option's words are checked next, so
  // that a wrong one is shown in the failure.
  const std::string waiting = title_once_it_holds(screen_, window, " - menu: choose 1 to 4 [");
  EXPECT_NE(waiting.find(" - menu: choose 1 to 4 [square pixels]"), std::string::npos) << waiting;

  for (const char* choice : {"2", "3"}) {
    ASSERT_TRUE(screen_.send_keys(window, {choice}));
    // The text starts with the lesson's name, as in "cells is missing - menu: choose 1 to 4", so
    // the title left by choice 2 cannot satisfy the wait for choice 3. It also shows that the menu
    // waits again.
    const std::string told =
        std::string(choice[0] == '2' ? "cells" : "balance") + " is missing - menu: choose 1 to 4";
    EXPECT_NE(title_once_it_holds(screen_, window, told).find(told), std::string::npos);
  }
  // The two missing lessons do not count as a failure of the series: 4 still ends it with 0.
  ASSERT_TRUE(screen_.send_keys(window, {"4"}));
  EXPECT_EQ(series.wait(kSeriesLimit), 0) << series.output();
}

}  // namespace
