// Faults of the files the machine writes, through the real programs and tools: links that another
// user planted at the names written (EGA_FRAMES' index, `ega record`'s file, the launcher's write
// probe), recorder folders that cannot be used, recordings that fail (ffmpeg killed, a full disk,
// a missing folder, Ctrl-C while the file is written), killed recorders' leftovers and a stale
// recorder pid naming a live process.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/machine/shared_field.h"
#include "platform/posix/display_file.h"
#include "platform/runtime/console.h"
#include "tests/faults/demo_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr double kGifTick = 0.01;  // seconds: a GIF's unit of time
constexpr char kVictimBytes[] = "a file of root's that nobody else may change\n";

// The ega record child on the test's display, started once its folders are set.
class WriterFaults : public DemoFolder {
 protected:
  void SetUp() override {
    DemoFolder::SetUp();
    if (IsSkipped()) return;
    temporary_ = folder_ / "tmp";
    fs::create_directory(temporary_);
    // The display exists before any recorder attaches to it.
    ASSERT_EQ(run_command({built_program("ega").string(), "reset"}, options(), kRunLimit), 0);
  }

  // A folder that "nobody" owns, as a place where another user may plant links; and a file of
  // root's outside it that a link there names.
  void make_shared_folder() {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a folder another user's";
    shared_ = folder_ / "shared";
    fs::create_directory(shared_);
    ASSERT_EQ(chown(shared_.c_str(), kOtherUser, kOtherUser), 0) << std::strerror(errno);
    victim_ = folder_ / "victim";
    write_file(victim_, kVictimBytes);
  }

  // A link at `name` in the shared folder, to the victim.
  void plant_link(const std::string& name) const { fs::create_symlink(victim_, shared_ / name); }

  // The victim is as it was, and `name` is no longer a link.
  void expect_victim_untouched(const std::string& name) const {
    EXPECT_EQ(read_file(victim_), kVictimBytes) << "written through the link at " << name;
    EXPECT_FALSE(fs::is_symlink(shared_ / name)) << name << " still names the victim";
  }

  ChildOptions recorder_options(const std::vector<std::string>& extra = {}) const {
    ChildOptions child = options(extra);
    child.environment.push_back("TMPDIR=" + temporary_.string());
    child.output = ChildOutput::kSeparate;
    return child;
  }

  // `ega record OUT...` started; waits until the display names it as its recorder.
  ChildProcess start_recorder(const std::vector<std::string>& outputs,
                              const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> argv = {built_program("ega").string(), "record"};
    argv.insert(argv.end(), outputs.begin(), outputs.end());
    ChildProcess recorder = ChildProcess::start(argv, recorder_options(extra));
    const ega::Display display = open_display();
    EXPECT_TRUE(eventually(
        [&] { return ega::load_shared(display.header().recorder_pid) == recorder.pid(); },
        kRunLimit))
        << "the recorder never attached";
    return recorder;
  }

  // A stand-in for ffmpeg, first on PATH: the shell `script` runs with the output file as $out.
  std::string fake_ffmpeg(const std::string& script) const {
    const fs::path bin = folder_ / "bin";
    fs::create_directories(bin);
    write_file(bin / "ffmpeg", "#!/bin/sh\nfor out; do :; done\n" + script + "\n");
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    return "PATH=" + bin.string() + ":" + std::getenv("PATH");
  }

  // The private folders of recorders in the test's temporary folder.
  std::vector<fs::path> recorder_folders() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(temporary_)) {
      if (entry.path().filename().string().starts_with("ega-record-")) found.push_back(entry);
    }
    return found;
  }

  fs::path temporary_;
  fs::path shared_;
  fs::path victim_;
};

// Root writes EGA_FRAMES' index into a folder of another user who planted a link at its name.
TEST_F(WriterFaults, TheFrameIndexIsNeverWrittenThroughAPlantedLink) {
  make_shared_folder();
  if (IsSkipped()) return;
  plant_link("index.txt");
  const ProgramResult result =
      run("dissolve", kTwelveEnters, {"EGA_FRAMES=" + shared_.string()}, true);
  ASSERT_EQ(result.exit_code, 0) << result.output;
  expect_victim_untouched("index.txt");
  EXPECT_THAT(read_file(shared_ / "index.txt"), testing::StartsWith("# frame microseconds"));
  EXPECT_THAT(read_file(shared_ / "index.txt"), HasSubstr("\n00002.png "));
}

// Root records into a folder of another user who planted a link at the recording's name.
TEST_F(WriterFaults, ARecordingIsNeverWrittenThroughAPlantedLink) {
  if (!installed("ffmpeg")) GTEST_SKIP() << "ffmpeg is missing (scripts/setup installs it)";
  make_shared_folder();
  if (IsSkipped()) return;
  plant_link("take.mp4");
  ChildProcess recorder = start_recorder({(shared_ / "take.mp4").string()});
  recorder.signal(SIGINT);
  const ChildResult recorded = recorder.finish();
  ASSERT_EQ(recorded.exit_code, 0) << recorded.err;
  expect_victim_untouched("take.mp4");
  EXPECT_GT(fs::file_size(shared_ / "take.mp4"), 0u);
}

// Root runs the series headless into a picture folder of another user with a link planted where
// the launcher probes whether it can write there.
TEST_F(WriterFaults, TheLaunchersWriteProbeNeverWritesThroughAPlantedLink) {
  make_shared_folder();
  if (IsSkipped()) return;
  plant_link(".series-probe");
  ChildOptions child = options({"EGA_SNAPSHOTS=" + shared_.string()});
  child.output = ChildOutput::kTogether;
  const ChildResult result =
      run_to_end({built_program("series").string(), "--headless"}, child, "4");
  ASSERT_EQ(result.exit_code, 0) << result.out;
  EXPECT_EQ(read_file(victim_), kVictimBytes) << "written through the link at .series-probe";
  EXPECT_TRUE(fs::exists(shared_ / "menu-1.png")) << result.out;
}

// A recorder folder setting that cannot be used ends the start-up with one line naming the
// setting and exit 78, whatever is wrong with it.
struct FolderSetting {
  const char* name;
  std::function<std::string(const fs::path& folder)> value;  // made in the test's folder
  bool as_other_user;  // run the program as "nobody" (root looks into every folder)
  const char* complaint;
};

void PrintTo(const FolderSetting& c, std::ostream* out) {
  *out << c.name;
}

class UnusableRecorderFolders : public DemoFolder,
                                public testing::WithParamInterface<FolderSetting> {};

TEST_P(UnusableRecorderFolders, EndTheStartUpWithOneLineAndExit78) {
  const FolderSetting& c = GetParam();
  std::vector<std::string> command;
  fs::path display = display_path_;
  if (c.as_other_user) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can run a program as another user";
    if (!installed("setpriv")) GTEST_SKIP() << "setpriv is not installed";
    command = {"setpriv", "--reuid=" + std::to_string(kOtherUser),
               "--regid=" + std::to_string(kOtherUser), "--clear-groups"};
    const fs::path own = folder_ / "nobody";
    fs::create_directory(own);
    ASSERT_EQ(chown(own.c_str(), kOtherUser, kOtherUser), 0) << std::strerror(errno);
    fs::permissions(folder_, fs::perms(0755));
    display = own / "display";
  }
  command.push_back(built_program("menu").string());
  const std::string value = c.value(folder_);
  for (const std::string setting : {"EGA_SNAPSHOTS", "EGA_FRAMES"}) {
    SCOPED_TRACE(setting);
    ChildOptions child = options({"EGA_DISPLAY=" + display.string(), setting + "=" + value});
    child.output = ChildOutput::kTogether;
    std::string output;
    EXPECT_EQ(run_command(command, child, kRunLimit, &output), kExitBadSetting) << output;
    EXPECT_THAT(output, testing::StartsWith(setting + "=\"" + value + "\": " + c.complaint));
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnusableRecorderFolders,
    testing::Values(
        FolderSetting{
            "ANameTooLong",
            [](const fs::path& folder) { return (folder / std::string(300, 'x')).string(); }, false,
            "cannot look at the folder (File name too long)"},
        FolderSetting{"AFileInThePath",
                      [](const fs::path& folder) { return (folder / "EGAVGA.BGI/shots").string(); },
                      false, "cannot look at the folder (Not a directory)"},
        FolderSetting{"AFile",
                      [](const fs::path& folder) { return (folder / "EGAVGA.BGI").string(); },
                      false, "not a folder"},
        FolderSetting{"AFolderThatMayNotBeLookedInto",
                      [](const fs::path& folder) {
                        fs::create_directories(folder / "private" / "shots");
                        fs::permissions(folder / "private", fs::perms::owner_all);
                        return (folder / "private" / "shots").string();
                      },
                      true, "cannot look at the folder (Permission denied)"},
        FolderSetting{"AFolderThatMayNotBeWritten",
                      [](const fs::path& folder) {
                        fs::create_directories(folder / "closed");
                        fs::permissions(folder / "closed", fs::perms(0755));
                        return (folder / "closed").string();
                      },
                      true, "pictures cannot be written into the folder (Permission denied)"}),
    [](const auto& test) { return std::string(test.param.name); });

// A recording whose folder is missing is refused at once, before anything is recorded.
TEST_F(WriterFaults, ARecordingIntoAMissingFolderIsRefusedBeforeItStarts) {
  const fs::path out = folder_ / "missing" / "take.mp4";
  ChildOptions child = recorder_options();
  child.output = ChildOutput::kTogether;
  std::string output;
  EXPECT_EQ(run_command({built_program("ega").string(), "record", out.string()}, child, kRunLimit,
                        &output),
            1);
  EXPECT_THAT(output, HasSubstr(out.string() + ": cannot create a file there: No such file"));
  EXPECT_TRUE(recorder_folders().empty()) << "recording began";
}

// A recording that fails at its end leaves no file at its name: ffmpeg killed after writing a
// little, or a disk too full for the whole file (ffmpeg writes into the recorder's private
// folder, and the file is copied into place).
TEST_F(WriterFaults, AFailedRecordingLeavesNoFileThatLooksComplete) {
  struct Failure {
    const char* name;
    const char* ffmpeg;
    bool small_disk;
  };
  for (const Failure& failure :
       {Failure{"ffmpeg killed",
                "printf 'the first 48 bytes of a video, then killed' >\"$out\"; "
                "kill -KILL $$",
                false},
        Failure{"disk full", "head -c 200000 /dev/zero >\"$out\"", true}}) {
    SCOPED_TRACE(failure.name);
    std::optional<SmallDisk> disk;
    fs::path out = folder_ / "take.mp4";
    if (failure.small_disk) {
      disk.emplace(folder_, 64 * 1024);
      if (!disk->mounted()) GTEST_SKIP() << disk->reason();
      out = disk->path() / "take.mp4";
    }
    ChildProcess recorder = start_recorder({out.string()}, {fake_ffmpeg(failure.ffmpeg)});
    recorder.signal(SIGINT);
    const ChildResult recorded = recorder.finish();
    EXPECT_EQ(recorded.exit_code, 1) << recorded.err;
    EXPECT_FALSE(fs::exists(out)) << fs::file_size(out) << " bytes left at " << out;
    for (const auto& entry : fs::directory_iterator(out.parent_path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with("take.mp4")) << entry.path();
    }
    EXPECT_TRUE(recorder_folders().empty()) << "the private folder was left";
  }
}

// Ctrl-C in the terminal reaches the whole group: the recorder (asked to finish) and, before,
// the ffmpeg it started, whose file was lost. A second Ctrl-C while ffmpeg writes changes
// nothing either: the recorder waits for it and the file is written.
TEST_F(WriterFaults, CtrlCInTheTerminalWhileTheFileIsWrittenLosesNothing) {
  const fs::path started = folder_ / "ffmpeg-started";
  const fs::path out = folder_ / "take.mp4";
  ChildProcess recorder = start_recorder(
      {out.string()},
      {fake_ffmpeg(": >'" + started.string() + "'; sleep 1; printf video >\"$out\"")});
  ASSERT_EQ(kill(-recorder.pid(), SIGINT), 0);
  ASSERT_TRUE(eventually([&] { return fs::exists(started); }, kRunLimit)) << "ffmpeg never ran";
  ASSERT_EQ(kill(-recorder.pid(), SIGINT), 0);
  const ChildResult recorded = recorder.finish();
  EXPECT_EQ(recorded.exit_code, 0) << recorded.err;
  EXPECT_EQ(read_file(out), "video");
}

// The length of a video or animated picture in seconds, as ffprobe reads it; -1 when it cannot.
double media_length(const fs::path& file) {
  std::string output;
  if (run_command({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                   file.string()},
                  {}, kRunLimit, &output) != 0) {
    return -1;
  }
  return std::atof(output.c_str());
}

// The .mp4 and the .gif of one take last as long, also when the page flips came faster than a
// GIF can show them (it counts in hundredths, and its players show a picture of less than two
// of them for a tenth): here the title and first run of the lesson with no pauses.
TEST_F(WriterFaults, TheVideoAndTheGifOfOneTakeLastAsLong) {
  if (!installed("ffmpeg") || !installed("ffprobe")) {
    GTEST_SKIP() << "ffmpeg is missing (scripts/setup installs it)";
  }
  const fs::path video = folder_ / "take.mp4";
  const fs::path gif = folder_ / "take.gif";
  ChildProcess recorder = start_recorder({video.string(), gif.string()});
  run("dissolve", "\r");  // the title, then the first run to its prompt, where the keys end
  recorder.signal(SIGINT);
  const ChildResult recorded = recorder.finish();
  ASSERT_EQ(recorded.exit_code, 0) << recorded.err;
  const double video_length = media_length(video);
  const double gif_length = media_length(gif);
  ASSERT_GT(video_length, 0) << recorded.out;
  EXPECT_NEAR(gif_length, video_length, kGifTick) << recorded.out;
}

// A recorder killed outright leaves its private folder of pictures; the next recorder removes
// it, and leaves alone the folder of a recorder that still runs.
TEST_F(WriterFaults, AKilledRecordersPicturesAreSweptByTheNext) {
  ChildProcess killed = start_recorder({(folder_ / "lost.mp4").string()});
  killed.signal(SIGKILL);
  ASSERT_EQ(killed.wait(kRunLimit), 128 + SIGKILL);
  const std::vector<fs::path> left = recorder_folders();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_FALSE(fs::is_empty(left[0]));
  // A folder of a live recorder (its lock held here) is someone else's work in progress.
  const fs::path busy = temporary_ / "ega-record-busy00";
  fs::create_directory(busy);
  write_file(busy / "recording", "");
  const int held = ::open(busy.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  ChildProcess next = start_recorder({(folder_ / "next.mp4").string()}, {fake_ffmpeg("")});
  EXPECT_FALSE(fs::exists(left[0])) << "the killed recorder's pictures were left";
  EXPECT_TRUE(fs::exists(busy)) << "a live recorder's folder was removed";
  next.signal(SIGINT);
  next.finish();
  ::close(held);
}

// A stale recorder pid that names a live process which is no recorder (here this test): the
// program's page flips do not wait for it, the run ends as without a recorder, and `ega status`
// says that no recorder runs.
TEST_F(WriterFaults, AStaleRecorderPidNamingALiveProcessIsNotWaitedFor) {
  {
    const ega::Display display = open_display();
    ASSERT_TRUE(display);
    ega::store_shared(display.header().recorder_pid, static_cast<std::int32_t>(getpid()));
  }
  const ProgramResult result = run("dissolve", kTwelveEnters);
  EXPECT_EQ(result.exit_code, 0) << "each page flip waited for a recorder that is none";
  std::string status;
  ASSERT_EQ(run_command({built_program("ega").string(), "status"}, options(), kRunLimit, &status),
            0);
  EXPECT_THAT(status,
              HasSubstr("recorder:     pid " + std::to_string(getpid()) + " (not running)\n"));
}

}  // namespace
