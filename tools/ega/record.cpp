// The recorder of `ega record`; see record.h. It takes a picture at every page flip (the
// program waits for it: see recorded_count in display.h) and at every other change of the
// picture once the display has been quiet for a moment, keeps them as PNG files with their times
// in a private temporary folder, and at the end hands them to ffmpeg as a concat list whose
// durations are those times, so that the files play every frame at its time.
#include "tools/ega/record.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/machine/controls.h"
#include "platform/machine/picture.h"
#include "platform/machine/shared_field.h"
#include "platform/posix/install_layout.h"
#include "platform/posix/png.h"
#include "platform/posix/shared_wait.h"

namespace ega {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t kLookNs = 5'000'000;    // longest sleep between two looks at the display
constexpr std::int64_t kQuietNs = 20'000'000;  // a change that is no flip is taken once quiet
constexpr double kShortestLastFrame = 0.04;    // seconds the last picture is shown at least
constexpr const char* kScale = "scale=640:480:flags=neighbor";  // the 4:3 the screen showed

std::atomic<bool> finish_asked{false};

void on_finish(int) {
  finish_asked = true;
}

std::int64_t now_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
}

// Becomes the display's one recorder; a recorder that died is replaced.
bool claim(DisplayHeader& header, std::string& error) {
  std::int32_t holder = load_shared(header.recorder_pid);
  while (true) {
    if (holder != 0 && process_alive(holder)) {
      error = "a recording of this display is already running (pid " + std::to_string(holder) +
              "); ega record --stop ends it";
      return false;
    }
    if (replace_shared(header.recorder_pid, holder, static_cast<std::int32_t>(getpid()))) {
      // Flips made before this recorder came are not waited for.
      store_shared(header.recorded_count, load_shared(header.flip_count));
      return true;
    }
    holder = load_shared(header.recorder_pid);
  }
}

void release(DisplayHeader& header) {
  replace_shared(header.recorder_pid, static_cast<std::int32_t>(getpid()), 0);
  // A program waiting for this recorder goes on at once.
  store_shared(header.recorded_count, load_shared(header.flip_count));
  wake_all_waiting(header.recorded_count);
}

// The pictures taken so far, as files of a private folder.
struct Frames {
  std::filesystem::path folder;
  std::vector<double> times;  // seconds from the start, one a picture
  int flips = 0;
  Picture last;
};

bool keep(Frames& frames, const Picture& picture, double time, std::string& error) {
  char name[32];
  std::snprintf(name, sizeof name, "%06zu.png", frames.times.size() + 1);
  if (!write_png((frames.folder / name).string(), picture, error)) return false;
  frames.times.push_back(time);
  frames.last = picture;
  return true;
}

// The ffconcat list: each picture with how long it stands, read at a rate of 1000 a second so
// that its times are kept to the millisecond (at the usual 25, each would be rounded to 40 ms);
// the last is named once more to close the recording at its end time, since a list's last
// duration is otherwise not kept: the files hold one picture more than were taken.
bool write_list(const Frames& frames, double end, const std::filesystem::path& list) {
  std::ofstream out(list);
  out << "ffconcat version 1.0\n";
  char line[128];
  for (std::size_t i = 0; i < frames.times.size(); ++i) {
    const double next = i + 1 < frames.times.size() ? frames.times[i + 1] : end;
    const double duration = i + 1 < frames.times.size()
                                ? next - frames.times[i]
                                : std::max(next - frames.times[i], kShortestLastFrame);
    std::snprintf(line, sizeof line, "file %06zu.png\noption framerate 1000\nduration %.6f\n",
                  i + 1, duration);
    out << line;
  }
  std::snprintf(line, sizeof line, "file %06zu.png\noption framerate 1000\n", frames.times.size());
  out << line;
  return static_cast<bool>(out);
}

// ffmpeg's arguments for one output, by its ending.
std::vector<std::string> encoder_arguments(const std::filesystem::path& out) {
  const std::string ending = out.extension().string();
  if (ending == ".gif") {
    return {"-vf",
            std::string(kScale) +
                ",split[a][b];[a]palettegen=max_colors=16:stats_mode=full[p];"
                "[b][p]paletteuse=dither=none:diff_mode=rectangle",
            "-loop", "0"};
  }
  if (ending == ".webm") {
    // VP9 at its fastest setting: the pictures are few colours and flat, so it loses little.
    return {"-vf", kScale, "-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used",
            "8",   "-b:v", "0",    "-crf",       "24",        "-pix_fmt", "yuv420p"};
  }
  return {"-vf", kScale,     "-c:v",    "libx264",   "-crf",
          "16",  "-pix_fmt", "yuv420p", "-movflags", "+faststart"};
}

// What to do when there is no ffmpeg: the Debian package that has it.
std::string ffmpeg_missing() {
  return in_build_tree() ? "ffmpeg is missing (scripts/setup installs it)"
                         : "ffmpeg is missing: install the Debian package ffmpeg "
                           "(sudo apt install ffmpeg)";
}

// Runs ffmpeg on the list into `out`; false with `error` when it cannot be run or fails.
bool encode(const std::filesystem::path& list, const std::filesystem::path& out,
            std::string& error) {
  // The list is the recorder's own, in its private folder: its per-picture options are safe.
  std::vector<std::string> arguments = {"ffmpeg", "-nostdin", "-loglevel",  "error",
                                        "-y",     "-f",       "concat",     "-safe",
                                        "0",      "-i",       list.string()};
  for (std::string& argument : encoder_arguments(out)) arguments.push_back(std::move(argument));
  arguments.insert(arguments.end(), {"-enc_time_base", "1:1000", "-vsync", "vfr",
                                     std::filesystem::absolute(out).string()});
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execvp("ffmpeg", argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) {
    error = "cannot run ffmpeg: " + std::string(std::strerror(errno));
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    error = ffmpeg_missing();
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "ffmpeg could not write " + out.string();
    return false;
  }
  return true;
}

// Removes the private folder of the pictures whatever happens.
struct FolderGuard {
  std::filesystem::path folder;
  ~FolderGuard() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

}  // namespace

bool recordable(const std::filesystem::path& out) {
  const std::string ending = out.extension().string();
  return ending == ".mp4" || ending == ".webm" || ending == ".gif";
}

bool record_display(Display& display, const std::vector<std::filesystem::path>& outputs,
                    RecordingSummary& summary, std::string& error) {
  // Said before the recording, not after it: the pictures would be lost.
  if (find_program("ffmpeg", {}).empty()) {
    error = ffmpeg_missing();
    return false;
  }
  DisplayHeader& header = display.header();
  std::string pattern = (std::filesystem::temp_directory_path() / "ega-record-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a folder for the pictures: " + std::string(std::strerror(errno));
    return false;
  }
  const FolderGuard guard{pattern};
  Frames frames;
  frames.folder = pattern;
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = on_finish;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);  // no SA_RESTART: a sleep ends at once
  }
  if (!claim(header, error)) return false;

  const std::int64_t start = now_ns();
  std::int64_t stood_still = 0;
  std::int64_t still_since = -1;
  // Seconds since the start at the monotonic time `at`, the time stood still left out.
  const auto time_now = [&](std::int64_t at) {
    const std::int64_t still =
        stood_still + (still_since >= 0 ? std::max<std::int64_t>(0, at - still_since) : 0);
    return static_cast<double>(at - start - still) / kNanosecondsPerSecond;
  };
  std::uint32_t seen_flip = load_shared(header.flip_count);
  std::uint32_t seen_change = load_shared(header.change_counter);
  std::int64_t changed_at = -1;  // when a change that is no flip was first seen
  bool ok = keep(frames, render_visible(display.memory()), 0.0, error);
  while (ok && !finish_asked) {
    const std::int64_t now = now_ns();
    const bool standing = machine_stands_still(header);
    if (standing && still_since < 0) still_since = now;
    if (!standing && still_since >= 0) {
      stood_still += now - still_since;
      still_since = -1;
    }
    const std::uint32_t flip = load_shared(header.flip_count);
    const std::uint32_t change = load_shared(header.change_counter);
    if (flip != seen_flip) {
      // At the time the program brought the page into view, however late this look came.
      const auto shown = static_cast<std::int64_t>(load_shared(header.flip_time));
      const std::int64_t at = shown > start && shown <= now ? shown : now;
      ok = keep(frames, render_visible(display.memory()), time_now(at), error);
      ++frames.flips;
      seen_flip = flip;
      seen_change = change;
      changed_at = -1;
      store_shared(header.recorded_count, flip);
      wake_all_waiting(header.recorded_count);
      continue;
    }
    if (change != seen_change) {
      seen_change = change;
      changed_at = now;
    } else if (changed_at >= 0 && now - changed_at >= kQuietNs) {
      const Picture picture = render_visible(display.memory());
      if (picture != frames.last) ok = keep(frames, picture, time_now(changed_at), error);
      changed_at = -1;
    }
    wait_for_change(header.flip_count, flip, kLookNs);
  }
  const double end = time_now(now_ns());
  release(header);
  if (!ok) return false;
  summary = {static_cast<int>(frames.times.size()), frames.flips, end};
  const std::filesystem::path list = frames.folder / "frames.ffconcat";
  if (!write_list(frames, end, list)) {
    error = "cannot write the list of pictures";
    return false;
  }
  for (const std::filesystem::path& out : outputs) {
    if (!encode(list, out, error)) return false;
  }
  return true;
}

bool stop_recording(const Display& display, std::string& error) {
  const std::int32_t recorder = load_shared(display.header().recorder_pid);
  if (!process_alive(recorder)) {
    error = "no recording of this display is running";
    return false;
  }
  if (kill(recorder, SIGTERM) != 0) {
    error =
        "cannot stop the recorder (pid " + std::to_string(recorder) + "): " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace ega
