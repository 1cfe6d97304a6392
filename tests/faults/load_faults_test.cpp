// The machine under load, through the real lessons: eight runs at a time with no pauses, again
// and again, each on a display of its own, while four more play at real speed, with all their
// pauses, on the busy machine. Every prompt's picture of every run is the one the lesson shows
// alone, every paced run shows as many pages as alone, and the lateness of the paced runs' page
// flips against the same lessons alone at real speed is reported (as a test property; timing is
// never asserted). The three runs alone play at once, since they mostly sleep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/machine/picture.h"
#include "platform/posix/png.h"
#include "tests/faults/demo_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBusyRuns = 8;            // lessons at a time with no pauses
constexpr int kPacedRuns = 4;           // lessons at real speed, on the busy machine
constexpr int kMostBusyRepeats = 5000;  // runs with no pauses in all, at most
constexpr char kPacedSpeed[] = "1";     // the paced runs' EGA_SPEED: real speed
const std::vector<std::string> kLessons = {"dissolve", "cells", "balance"};

// One run of a lesson: its program, its display, its pictures and frame times.
struct LessonRun {
  std::string lesson;
  fs::path folder;  // holds the display, the snapshots and the frames
  ChildProcess child;
};

// The prompt pictures that a run left in its snapshot folder, in order.
std::vector<ega::Picture> prompt_pictures(const fs::path& shots) {
  std::vector<fs::path> files;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(shots, ignored)) {
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<ega::Picture> pictures;
  for (const fs::path& file : files) {
    std::optional<ega::Picture> picture = ega::read_png(file.string());
    pictures.push_back(picture.value_or(ega::Picture{}));
  }
  return pictures;
}

// The frame times of a run's EGA_FRAMES index, in microseconds.
std::vector<std::int64_t> frame_times(const fs::path& frames) {
  std::ifstream index(frames / "index.txt");
  std::string line;
  std::getline(index, line);  // the header line
  std::vector<std::int64_t> times;
  while (std::getline(index, line)) {
    std::istringstream fields(line);
    std::string name;
    std::int64_t micros = 0;
    if (fields >> name >> micros) times.push_back(micros);
  }
  return times;
}

class LoadFaults : public DemoFolder {
 protected:
  void SetUp() override {
    DemoFolder::SetUp();
    if (IsSkipped()) return;
    fs::copy_file(fs::path(EGA_DEMO_DIR) / "GB2312.FNT", folder_ / "GB2312.FNT");
    if (!fs::exists(built_program("lesson"))) GTEST_SKIP() << "lesson is not built";
  }

  // The command that plays `lesson`: dissolve's program, or the lesson program on the lesson
  // folder of the demo folder.
  static std::vector<std::string> command_of(const std::string& lesson) {
    if (lesson == "dissolve") return {built_program(lesson).string()};
    return {built_program("lesson").string(),
            (fs::path(EGA_DEMO_DIR) / "lessons" / lesson).string()};
  }

  // Starts `lesson` on a display of its own in a new folder, all its prompts answered.
  LessonRun start_lesson(const std::string& lesson, const std::string& speed, bool frames) {
    LessonRun run;
    run.lesson = lesson;
    run.folder = folder_ / ("run-" + std::to_string(++runs_));
    fs::create_directories(run.folder / "shots");
    std::vector<std::string> settings = {"EGA_DISPLAY=" + (run.folder / "display").string(),
                                         "EGA_SPEED=" + speed,
                                         "EGA_SNAPSHOTS=" + (run.folder / "shots").string()};
    if (frames) settings.push_back("EGA_FRAMES=" + (run.folder / "frames").string());
    run.child = ChildProcess::start(command_of(lesson), options(settings));
    run.child.write_input(kTwelveEnters);
    run.child.close_input();
    return run;
  }

  // Waits for the run's end and checks it against the lesson alone.
  void expect_as_alone(LessonRun& run) {
    SCOPED_TRACE(run.lesson + " in " + run.folder.string());
    EXPECT_EQ(run.child.wait(kRunLimit), 0);
    const std::vector<ega::Picture> pictures = prompt_pictures(run.folder / "shots");
    const std::vector<ega::Picture>& alone = alone_[run.lesson];
    ASSERT_EQ(pictures.size(), alone.size());
    for (std::size_t n = 0; n < pictures.size(); ++n) {
      EXPECT_TRUE(pictures[n] == alone[n]) << "prompt " << n + 1 << " differs";
    }
  }

  std::map<std::string, std::vector<ega::Picture>> alone_;
  int runs_ = 0;
};

TEST_F(LoadFaults, EveryPromptPictureUnderLoadIsTheOneTheLessonShowsAlone) {
  // Each lesson alone: its prompt pictures, then, all three at once (they mostly sleep), the
  // frame times of a paced run.
  for (const std::string& lesson : kLessons) {
    LessonRun still = start_lesson(lesson, "max", false);
    ASSERT_EQ(still.child.wait(kRunLimit), 0) << lesson;
    alone_[lesson] = prompt_pictures(still.folder / "shots");
    ASSERT_FALSE(alone_[lesson].empty()) << lesson;
  }
  std::vector<LessonRun> runs_alone;
  for (const std::string& lesson : kLessons) {
    runs_alone.push_back(start_lesson(lesson, kPacedSpeed, true));
  }
  std::map<std::string, std::vector<std::int64_t>> paced_alone;
  for (LessonRun& run : runs_alone) {
    expect_as_alone(run);
    paced_alone[run.lesson] = frame_times(run.folder / "frames");
  }

  // The paced runs on a machine kept busy by runs with no pauses, started again as they end.
  std::vector<LessonRun> paced;
  for (int n = 0; n < kPacedRuns; ++n) {
    paced.push_back(start_lesson(kLessons[n % kLessons.size()], kPacedSpeed, true));
  }
  std::vector<LessonRun> busy;
  int repeats = 0;
  const auto paced_running = [&] {
    return std::any_of(paced.begin(), paced.end(),
                       [](LessonRun& run) { return run.child.running(); });
  };
  for (int n = 0; n < kBusyRuns; ++n) busy.push_back(start_lesson(kLessons[n % 3], "max", false));
  while (paced_running() && repeats < kMostBusyRepeats) {
    for (LessonRun& run : busy) {
      if (run.child.running()) continue;
      expect_as_alone(run);
      fs::remove_all(run.folder);
      run = start_lesson(run.lesson, "max", false);
      ++repeats;
    }
    const timespec look{0, 5'000'000};
    nanosleep(&look, nullptr);
  }
  for (LessonRun& run : busy) expect_as_alone(run);
  EXPECT_GT(repeats, kBusyRuns) << "the paced runs ended before the machine was busy";

  // Their pictures, their pages, and how much later than alone their page flips came: each
  // flip's time after the run's first flip, against the same interval alone.
  std::int64_t latest = 0;
  for (LessonRun& run : paced) {
    expect_as_alone(run);
    const std::vector<std::int64_t> times = frame_times(run.folder / "frames");
    const std::vector<std::int64_t>& alone = paced_alone[run.lesson];
    EXPECT_EQ(times.size(), alone.size()) << run.lesson << ": pages shown, against alone";
    for (std::size_t n = 1; n < std::min(times.size(), alone.size()); ++n) {
      const std::int64_t due = alone[n] - alone[0];
      latest = std::max(latest, (times[n] - times[0]) - due);
    }
  }
  RecordProperty("busy_runs", repeats + kBusyRuns);
  RecordProperty("latest_flip_us", static_cast<int>(std::min<std::int64_t>(latest, INT32_MAX)));
  std::printf(
      "%d runs with no pauses beside %d at real speed; a paced page flip came at most %.1f ms "
      "later than alone\n",
      repeats + kBusyRuns, kPacedRuns, static_cast<double>(latest) / 1000.0);
}

}  // namespace
