// The machine's controls through real processes: a program that flips pages and pauses
// (frames_probe.cpp) or reads keys, driven by `ega pause`, `resume`, `step`, `speed` and `stop`
// on a display of the test's own, its frame times read from EGA_FRAMES's index. The times are
// only ever compared with bounds far wider than a loaded machine's lateness: what a test tells
// apart is a pause left out or not (hundreds of milliseconds), never a fine timing.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine/controls.h"
#include "platform/machine/display.h"
#include "platform/machine/picture.h"
#include "platform/machine/shared_field.h"
#include "platform/posix/display_file.h"
#include "platform/posix/png.h"
#include "platform/runtime/console.h"
#include "tests/support/child_process.h"
#include "tests/support/same_picture.h"
#include "tests/support/temp_dir.h"

namespace {

using std::chrono::milliseconds;

const std::string kEga = std::string(EGA_BINARY_DIR) + "/ega";
const std::string kProbe = EGA_FRAMES_PROBE;
constexpr milliseconds kLimit{20'000};

class MachineControls : public testing::Test {
 protected:
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::vector<std::string> environment(const std::string& speed = "1") const {
    return {"EGA_DISPLAY=" + (folder_ / "display").string(), "EGA_SPEED=" + speed,
            "EGA_FRAMES=" + frames_.string(), "EGA_SNAPSHOTS=", "EGA_MEMORY="};
  }
  // The probe flipping `count` pages with `pause_ms` between them.
  ChildProcess start_frames(int count, int pause_ms, const std::string& speed = "1") {
    std::filesystem::create_directories(frames_);
    return ChildProcess::start({kProbe, "frames", std::to_string(count), std::to_string(pause_ms)},
                               {.environment = environment(speed),
                                .folder = EGA_DEMO_DIR,
                                .input = ChildInput::kNull,
                                .output = ChildOutput::kSeparate,
                                .limit = kLimit});
  }
  // `ega ARGUMENTS` on this test's display; its exit code.
  int ega(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{kEga};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_command(argv, {.environment = environment()}, kLimit);
  }
  struct IndexLine {
    std::string name;
    long long micros = 0;
  };
  // The frames recorded so far, as EGA_FRAMES's index lists them.
  std::vector<IndexLine> index_lines() const {
    std::ifstream index(frames_ / "index.txt");
    std::vector<IndexLine> lines;
    std::string line;
    while (std::getline(index, line)) {
      if (line.empty() || line[0] == '#') continue;  // the header line
      std::istringstream fields(line);
      IndexLine frame;
      if (fields >> frame.name >> frame.micros) lines.push_back(frame);
    }
    return lines;
  }
  // The times of the frames recorded so far, in milliseconds from the program's start.
  std::vector<double> frame_times() const {
    std::vector<double> times;
    for (const IndexLine& frame : index_lines()) times.push_back(frame.micros / 1000.0);
    return times;
  }
  bool frames_reach(std::size_t count) const {
    return eventually([&] { return frame_times().size() >= count; }, kLimit);
  }
  static void sleep_ms(int ms) { std::this_thread::sleep_for(milliseconds(ms)); }
  // The test's display, looked at as a tool; empty (with the reason printed) when it cannot be.
  ega::Display look_at_display() const {
    std::string error;
    ega::Display display =
        ega::Display::open((folder_ / "display").string(), ega::DisplayRole::kTool, error);
    if (!display) ADD_FAILURE() << error;
    return display;
  }
  // `ega record OUT` on the test's display, once the display names it as its recorder.
  ChildProcess start_recorder(const std::string& out, const ega::Display& display) {
    ChildProcess recorder = ChildProcess::start(
        {kEga, "record", out},
        {.environment = environment(), .output = ChildOutput::kSeparate, .limit = kLimit});
    EXPECT_TRUE(eventually([&] { return display.header().recorder_pid == recorder.pid(); }, kLimit))
        << "the recorder never attached";
    return recorder;
  }

  std::filesystem::path folder_ = make_temp_dir("ega-controls");
  std::filesystem::path frames_ = folder_ / "frames";
};

TEST_F(MachineControls, APauseInTheMiddleOfAPauseIsLeftOutAndDrawsNoFrame) {
  ChildProcess probe = start_frames(3, 500);
  ASSERT_TRUE(frames_reach(1));
  const ega::Display display = look_at_display();
  ASSERT_TRUE(display);
  // The program's own clock at the first flip, before the pause is given.
  const auto first_flip = static_cast<double>(display.header().flip_time);
  ASSERT_EQ(display.header().flip_count, 1u);
  ASSERT_EQ(ega({"pause"}), 0);
  sleep_ms(900);
  EXPECT_EQ(frame_times().size(), 1u) << "a frame was drawn while paused";
  ASSERT_EQ(ega({"resume"}), 0);
  const ChildResult result = probe.finish();
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::vector<double> times = frame_times();
  ASSERT_EQ(times.size(), 3u);
  EXPECT_GE(times[1] - times[0], 495);
  EXPECT_GE(times[2] - times[1], 495);
  // The machine's time of the frames against the program's own clock at their flips: what lies
  // between them is the time the machine stood still, left out of the frames' times. However
  // late the program woke, it stood still from the pause to the resume, 900 ms apart.
  const double wall_ms = (static_cast<double>(display.header().flip_time) - first_flip) / 1e6;
  EXPECT_GE(wall_ms - (times[2] - times[0]), 450) << "the paused time was not left out";
}

TEST_F(MachineControls, ASpeedChangeReachesThePauseInProgress) {
  // At 1/1000 each 400 ms pause lasts 400 s: only a speed that reaches the pause in progress
  // lets the program end within the test's limit.
  ChildProcess probe = start_frames(4, 400, "1/1000");
  ASSERT_TRUE(frames_reach(1));
  ASSERT_EQ(ega({"speed", "max"}), 0);
  const ChildResult result = probe.finish();
  ASSERT_EQ(result.exit_code, 0) << "the pause kept its length: " << result.err;
  EXPECT_EQ(frame_times().size(), 4u);
}

TEST_F(MachineControls, ASpeedChangeChangesTheFramesThatFollow) {
  ChildProcess probe = start_frames(5, 400);
  ASSERT_TRUE(frames_reach(2));
  ASSERT_EQ(ega({"speed", "4"}), 0);
  const ChildResult result = probe.finish();
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::vector<double> times = frame_times();
  ASSERT_EQ(times.size(), 5u);
  EXPECT_GE(times[1] - times[0], 395) << "before the change: speed 1";
  // After it, each 400 ms pause lasts at least 100 ms; how much shorter a frame came is the
  // pacing's arithmetic, shown on a clock of its own (platform/pacing_test.cpp).
  for (std::size_t i = 3; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[i - 1], 99) << "frame " << i + 1;
  }
}

TEST_F(MachineControls, AStepAdvancesOneFrameAndPausesAgain) {
  ChildProcess probe = start_frames(4, 300);
  ASSERT_TRUE(frames_reach(1));
  ASSERT_EQ(ega({"pause"}), 0);
  sleep_ms(600);
  ASSERT_EQ(frame_times().size(), 1u);
  ASSERT_EQ(ega({"step"}), 0);
  ASSERT_TRUE(frames_reach(2));
  sleep_ms(700);
  EXPECT_EQ(frame_times().size(), 2u) << "the step ran on past one frame";
  ASSERT_EQ(ega({"step"}), 0);
  ASSERT_TRUE(frames_reach(3));
  sleep_ms(700);
  EXPECT_EQ(frame_times().size(), 3u);
  ASSERT_EQ(ega({"resume"}), 0);
  EXPECT_EQ(probe.finish().exit_code, 0);
  EXPECT_EQ(frame_times().size(), 4u);
}

TEST_F(MachineControls, AStepOfARunningMachineIsRefused) {
  EXPECT_EQ(ega({"step"}), 1);
}

TEST_F(MachineControls, StopEndsThePausingProgramWithItsOwnCode) {
  ChildProcess probe = start_frames(100, 300);
  ASSERT_TRUE(frames_reach(1));
  ASSERT_EQ(ega({"stop"}), 0);
  const ChildResult result = probe.finish();
  EXPECT_EQ(result.exit_code, kExitStopped);
  EXPECT_NE(result.err.find("stopped"), std::string::npos) << result.err;
  EXPECT_LT(frame_times().size(), 5u);
}

TEST_F(MachineControls, StopEndsAPausedProgram) {
  ChildProcess probe = start_frames(100, 300);
  ASSERT_TRUE(frames_reach(1));
  ASSERT_EQ(ega({"pause"}), 0);
  ASSERT_EQ(ega({"stop"}), 0);
  EXPECT_EQ(probe.finish().exit_code, kExitStopped);
}

TEST_F(MachineControls, StopEndsAProgramWaitingForAKey) {
  ChildProcess probe = ChildProcess::start(
      {kProbe, "keys", "1"},
      {.environment = environment(), .output = ChildOutput::kSeparate, .limit = kLimit});
  ASSERT_TRUE(probe.wait_for_errors("reading"));
  ASSERT_EQ(ega({"stop"}), 0);
  EXPECT_EQ(probe.finish().exit_code, kExitStopped);
}

TEST_F(MachineControls, AProgramStartsAtItsOwnSpeedNotPausedWhateverWasLeftBefore) {
  // The controls as a window's keys pressed with no program running leave them.
  {
    const ega::Display display = look_at_display();
    ASSERT_TRUE(display);
    ega::set_paused(display.header(), true);
    ega::set_live_speed(display.header(), ega::kSlowestSpeed);
    ega::request_stop(display.header());
    ega::set_paused(display.header(), true);
  }
  ChildProcess probe = start_frames(2, 10);
  EXPECT_EQ(probe.finish().exit_code, 0) << "the program stood still or kept the speed left";
}

TEST_F(MachineControls, APausedMachineTakesNoKeyAndTheKeyThatResumesIsUsedUp) {
  ChildProcess probe = ChildProcess::start({kProbe, "keys", "1"}, {.environment = environment(),
                                                                   .input = ChildInput::kTerminal,
                                                                   .output = ChildOutput::kSeparate,
                                                                   .limit = kLimit});
  ASSERT_TRUE(probe.wait_for_errors("reading"));
  ASSERT_EQ(ega({"pause"}), 0);
  ASSERT_EQ(ega({"type", "a"}), 0);  // typed ahead into the buffer: taken after the resume
  ASSERT_TRUE(probe.write_input("x"));
  const ega::Display display = look_at_display();
  ASSERT_TRUE(display);
  EXPECT_TRUE(eventually([&] { return display.header().paused == 0; }, kLimit));
  const ChildResult result = probe.finish();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "97\n") << "the resuming key x (120) reached the program";
}

// The times of a video's frames in milliseconds, as ffprobe reads them.
std::vector<double> video_frame_times(const std::filesystem::path& video) {
  std::string out;
  run_command({"ffprobe", "-v", "error", "-show_entries", "frame=pts_time", "-of",
               "default=noprint_wrappers=1:nokey=1", video.string()},
              {}, kLimit, &out);
  std::vector<double> times;
  std::istringstream lines(out);
  double seconds = 0;
  while (lines >> seconds) times.push_back(seconds * 1000);
  return times;
}

// A recorder that looks at once, and one held up (stopped) for `late_ms` around the sixth flip,
// which the program waits for: either way each picture keeps the program's time of its flip,
// not the time the recorder took it.
struct RecorderCase {
  const char* name;
  int late_ms;
};

void PrintTo(const RecorderCase& c, std::ostream* out) {
  *out << c.name;
}

class Recording : public MachineControls, public testing::WithParamInterface<RecorderCase> {};

TEST_P(Recording, HoldsEveryFlipAtItsTimeWithThePauseLeftOut) {
  const std::filesystem::path video = folder_ / "run.mp4";
  const ega::Display display = look_at_display();
  ASSERT_TRUE(display);
  ChildProcess recorder = start_recorder(video.string(), display);
  ChildProcess probe = start_frames(6, 150);
  ASSERT_TRUE(frames_reach(3));
  ASSERT_EQ(ega({"pause"}), 0);
  sleep_ms(500);
  ASSERT_EQ(ega({"resume"}), 0);
  if (GetParam().late_ms > 0) {
    ASSERT_TRUE(frames_reach(5));
    recorder.signal(SIGSTOP);
    sleep_ms(GetParam().late_ms);
    recorder.signal(SIGCONT);
  }
  ASSERT_EQ(probe.finish().exit_code, 0);
  ASSERT_EQ(ega({"record", "--stop"}), 0);
  const ChildResult recorded = recorder.finish();
  ASSERT_EQ(recorded.exit_code, 0) << recorded.err;
  // The picture at the start, then the six flips.
  EXPECT_NE(recorded.out.find("recorded 7 pictures (6 page flips)"), std::string::npos)
      << recorded.out;
  const std::vector<double> run = frame_times();
  const std::vector<double> video_times = video_frame_times(video);
  ASSERT_EQ(run.size(), 6u);
  // Every picture once, and the last once more where the recording ends.
  ASSERT_EQ(video_times.size(), 8u);
  for (std::size_t i = 1; i < run.size(); ++i) {
    EXPECT_NEAR(video_times[i + 1] - video_times[i], run[i] - run[i - 1], 10.0) << "flip " << i;
  }
  EXPECT_LT(video_times[4] - video_times[3], 150 + 200) << "the paused time was recorded";
  EXPECT_EQ(display.header().recorder_pid, 0);
}

INSTANTIATE_TEST_SUITE_P(Controls, Recording,
                         testing::Values(RecorderCase{"OnTime", 0}, RecorderCase{"Late", 300}),
                         [](const testing::TestParamInfo<RecorderCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(MachineControls, ARecordingMissesNoFlipAtNoPauses) {
  const ega::Display display = look_at_display();
  ASSERT_TRUE(display);
  ChildProcess recorder = start_recorder((folder_ / "fast.webm").string(), display);
  ChildProcess probe = start_frames(40, 100, "max");
  ASSERT_EQ(probe.finish().exit_code, 0);
  ASSERT_EQ(ega({"record", "--stop"}), 0);
  const ChildResult recorded = recorder.finish();
  ASSERT_EQ(recorded.exit_code, 0) << recorded.err;
  EXPECT_NE(recorded.out.find("(40 page flips)"), std::string::npos) << recorded.out;
}

TEST_F(MachineControls, ASecondRecorderIsRefused) {
  const ega::Display display = look_at_display();
  ASSERT_TRUE(display);
  ChildProcess first = start_recorder((folder_ / "first.gif").string(), display);
  EXPECT_EQ(ega({"record", (folder_ / "second.mp4").string()}), 1);
  first.signal(SIGINT);
  EXPECT_EQ(first.finish().exit_code, 0);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "first.gif"));
  EXPECT_EQ(ega({"record", "--stop"}), 1) << "no recording runs any more";
}

struct SpeedCase {
  const char* speed;
  int pause_ms;
  double least_ms;  // the frame interval at that speed, less a little
  double most_ms;
};

class SpeedSetting : public MachineControls, public testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedSetting, IsTheMachinesSpeed) {
  const SpeedCase& c = GetParam();
  ChildProcess probe = start_frames(3, c.pause_ms, c.speed);
  ASSERT_EQ(probe.finish().exit_code, 0);
  const std::vector<double> times = frame_times();
  ASSERT_EQ(times.size(), 3u);
  EXPECT_GE(times[2] - times[1], c.least_ms);
  EXPECT_LT(times[2] - times[1], c.most_ms);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, SpeedSetting,
    testing::Values(SpeedCase{"2", 400, 199, 350}, SpeedCase{"0.5", 100, 199, 350},
                    SpeedCase{"1/4", 50, 199, 350}, SpeedCase{"max", 2000, 0, 1000},
                    SpeedCase{"0", 2000, 0, 1000}),
    [](const testing::TestParamInfo<SpeedCase>& param) { return std::to_string(param.index); });

// ---------------------------------------------------------------------------------------------
// Back, seek and restart: dissolve itself, run headless at no pauses with its standard input
// open and empty, so that it waits at each prompt until a key is typed into the display.
// ---------------------------------------------------------------------------------------------
class MachineSeeks : public MachineControls {
 protected:
  // The lesson's EGA_FRAMES: none, so that no frame is recorded.
  virtual std::string frames_setting() const { return "EGA_FRAMES="; }
  void SetUp() override {
    std::vector<std::string> lesson_environment = environment("max");
    lesson_environment.push_back(frames_setting());
    lesson_environment.push_back("EGA_SNAPSHOTS=" + shots_.string());
    lesson_ = ChildProcess::start({std::string(EGA_DEMO_DIR) + "/dissolve"},
                                  {.environment = lesson_environment,
                                   .folder = EGA_DEMO_DIR,
                                   .input = ChildInput::kPipe,
                                   .output = ChildOutput::kSeparate,
                                   .limit = kLimit});
    display_ = look_at_display();
    ASSERT_TRUE(display_);
    ASSERT_TRUE(waits_at(0)) << "the lesson never reached its title";
  }
  // True once the lesson waits at prompt N (0 the title): its prompts counted to there, every
  // key typed taken, and no seek on its way.
  bool waits_at(std::uint32_t prompt) {
    ega::DisplayHeader& header = display_.header();
    return eventually(
        [&] {
          return ega::load_shared(header.prompts_begun) == prompt + 1 &&
                 ega::keys_waiting(header) == 0 && ega::load_shared(header.seek_pid) == 0;
        },
        kLimit);
  }
  // The picture on view is prompt N's of the lesson's reference pictures (prompt-01.png is
  // the title's).
  testing::AssertionResult shows_prompt(int prompt) {
    char name[32];
    std::snprintf(name, sizeof name, "/lesson/prompt-%02d.png", prompt + 1);
    const std::optional<ega::Picture> reference = ega::read_png(std::string(EGA_FIXTURES) + name);
    if (!reference) return testing::AssertionFailure() << name << " cannot be read";
    return same_picture(ega::render_visible(display_.memory()), *reference);
  }
  void TearDown() override {
    lesson_ = ChildProcess();
    MachineControls::TearDown();
  }

  ChildProcess lesson_;
  ega::Display display_;
  std::filesystem::path shots_ = folder_ / "shots";
};

TEST_F(MachineSeeks, BackGoesToThePromptBeforeWithItsPictureInTheSameProcess) {
  ASSERT_EQ(ega({"type", "\\r\\r\\r"}), 0);
  ASSERT_TRUE(waits_at(3));
  ASSERT_EQ(ega({"back"}), 0);
  ASSERT_TRUE(waits_at(2));
  EXPECT_TRUE(shows_prompt(2));
  // The snapshots at the key reads go on numbering the prompts: none is written over by another.
  for (int prompt = 0; prompt <= 2; ++prompt) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.png", prompt + 1);
    char fixture[32];
    std::snprintf(fixture, sizeof fixture, "/lesson/prompt-%02d.png", prompt + 1);
    const std::optional<ega::Picture> written = ega::read_png(shots_ / name);
    const std::optional<ega::Picture> reference =
        ega::read_png(std::string(EGA_FIXTURES) + fixture);
    ASSERT_TRUE(written && reference) << name;
    EXPECT_TRUE(same_picture(*written, *reference)) << name;
  }
  ASSERT_EQ(ega({"back"}), 0);
  ASSERT_EQ(ega({"back"}), 0);
  ASSERT_TRUE(waits_at(0));
  EXPECT_TRUE(shows_prompt(0));
  ASSERT_EQ(ega({"back"}), 0);
  EXPECT_TRUE(waits_at(0)) << "back at the title stays there";
  EXPECT_TRUE(lesson_.running());
  EXPECT_EQ(display_.header().program_pid, lesson_.pid()) << "the program ran itself again";
}

TEST_F(MachineSeeks, SeekAndRestartGoWhereAskedAndTheLessonGoesOnFromThere) {
  ASSERT_EQ(ega({"seek", "11"}), 0);
  ASSERT_TRUE(waits_at(11));
  EXPECT_TRUE(shows_prompt(11));
  ASSERT_EQ(ega({"seek", "4"}), 0);
  ASSERT_TRUE(waits_at(4));
  EXPECT_TRUE(shows_prompt(4));
  ASSERT_EQ(ega({"restart"}), 0);
  ASSERT_TRUE(waits_at(0));
  EXPECT_TRUE(shows_prompt(0));
  // From the title again, twelve Enters play the lesson to its end.
  ASSERT_EQ(ega({"type", "\\r\\r\\r\\r\\r\\r\\r\\r\\r\\r\\r\\r"}), 0);
  const ChildResult result = lesson_.finish();
  EXPECT_EQ(result.exit_code, 0) << result.err;
}

TEST_F(MachineSeeks, ASeekPastTheLastPromptStopsAtTheLastOne) {
  std::vector<std::string> argv{kEga, "seek", "50"};
  const ChildResult run =
      run_to_end(argv, {.environment = environment(), .output = ChildOutput::kSeparate});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("no prompt 50; it waits at its last, prompt 11"), std::string::npos)
      << run.err;
  ASSERT_TRUE(waits_at(11));
  EXPECT_TRUE(shows_prompt(11));
  EXPECT_TRUE(lesson_.running());
}

TEST_F(MachineSeeks, KeysTypedBeforeASeekDoNotAnswerThePromptItReaches) {
  // Pausing keeps the typed keys in the ring until the seek.
  ASSERT_EQ(ega({"type", "\\r"}), 0);
  ASSERT_TRUE(waits_at(1));
  ASSERT_EQ(ega({"pause"}), 0);
  ASSERT_EQ(ega({"type", "\\r\\r"}), 0);
  ASSERT_EQ(ega({"back"}), 0);
  ASSERT_TRUE(waits_at(0));
  EXPECT_EQ(ega::keys_waiting(display_.header()), 0u);
}

// The same lesson recording its frames (EGA_FRAMES) while it seeks.
class RecordedSeeks : public MachineSeeks {
 protected:
  std::string frames_setting() const override { return "EGA_FRAMES=" + frames_.string(); }
  std::string picture(const std::string& name) const {
    std::ifstream file(frames_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
};

TEST_F(RecordedSeeks, TheRunAfterASeekNumbersItsFramesOnInTheSameIndex) {
  ASSERT_EQ(ega({"type", "\\r"}), 0);
  ASSERT_TRUE(waits_at(1));
  const std::size_t to_first_prompt = index_lines().size();
  ASSERT_EQ(ega({"type", "\\r"}), 0);
  ASSERT_TRUE(waits_at(2));
  const std::vector<IndexLine> before = index_lines();
  ASSERT_GT(before.size(), to_first_prompt);
  std::vector<std::string> pictures;
  for (const IndexLine& frame : before) pictures.push_back(picture(frame.name));

  ASSERT_EQ(ega({"back"}), 0);
  ASSERT_TRUE(waits_at(1));
  ASSERT_EQ(ega({"type", "\\r"}), 0);
  ASSERT_TRUE(waits_at(2));
  // The run from prompt 1 to prompt 2 once more: its frames again, after all the others.
  const std::vector<IndexLine> after = index_lines();
  const std::size_t again = before.size() - to_first_prompt;
  ASSERT_EQ(after.size(), before.size() + again);
  for (std::size_t i = 0; i < after.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%05zu.png", i + 1);
    EXPECT_EQ(after[i].name, name);
    if (i > 0) {
      EXPECT_GE(after[i].micros, after[i - 1].micros) << name << " is timed too early";
    }
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(picture(before[i].name), pictures[i]) << before[i].name << " was written over";
  }
  for (std::size_t i = 0; i < again; ++i) {
    EXPECT_EQ(picture(after[before.size() + i].name), pictures[to_first_prompt + i])
        << after[before.size() + i].name << " is not the frame of the run played again";
  }
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(frames_)) {
    if (entry.path().extension() == ".png") ++files;
  }
  EXPECT_EQ(files, after.size());
}

}  // namespace
