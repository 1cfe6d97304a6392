// The recorder of `ega record`; see record.h. It takes a picture at every page flip (the
// program waits for it: see recorded_count in display.h) and at every other change of the
// picture once the display has been quiet for a moment, keeps them as PNG files with their times
// in a private temporary folder, and at the end hands them to ffmpeg as a concat list whose
// durations are those times, so that the files play every frame at its time. ffmpeg writes into
// the private folder; each file is then copied into a private new file beside its name and
// renamed into place (new_file.h), so that a failed recording leaves nothing that looks complete
// and a link planted at the name is replaced, never written through.
#include "tools/ega/record.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/machine/controls.h"
#include "platform/machine/picture.h"
#include "platform/machine/shared_field.h"
#include "platform/posix/child_wait.h"
#include "platform/posix/install_layout.h"
#include "platform/posix/new_file.h"
#include "platform/posix/png.h"
#include "platform/posix/shared_wait.h"

namespace ega {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t kLookNs = 5'000'000;    // longest sleep between two looks at the display
constexpr std::int64_t kQuietNs = 20'000'000;  // a change that is no flip is taken once quiet
constexpr double kShortestLastFrame = 0.04;    // seconds the last picture is shown at least
constexpr double kGifGrid = 0.01;              // seconds: a GIF's unit of time
constexpr double kShortestGifFrame = 0.02;     // seconds: shorter pictures are shown longer
constexpr double kTimeSlack = 1e-9;            // seconds: rounding of times on the grid
constexpr const char* kScale = "scale=640:480:flags=neighbor";  // the 4:3 the screen showed
constexpr const char* kFolderPrefix = "ega-record-";            // the private folders, in $TMPDIR
// A file in a private folder that says its recorder holds the folder's lock: a folder with it
// and without a holder is a killed recorder's, which the next recorder removes.
constexpr const char* kTakenMark = "recording";
constexpr std::size_t kCopyBytes = 1 << 16;

std::atomic<bool> finish_asked{false};

void on_finish(int) {
  finish_asked = true;
}

std::int64_t now_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
}

// Becomes the display's one recorder by taking the recorder's lock; a recorder that died has let
// it go and is replaced, whatever its stale pid now names.
bool claim(DisplayHeader& header, std::string& error) {
  if (!take_recorder_lock(header)) {
    error = "a recording of this display is already running (pid " +
            std::to_string(load_shared(header.recorder_pid)) + "); ega record --stop ends it";
    return false;
  }
  // Flips made before this recorder came are not waited for.
  store_shared(header.recorded_count, load_shared(header.flip_count));
  store_shared(header.recorder_pid, static_cast<std::int32_t>(getpid()));
  return true;
}

void release(DisplayHeader& header) {
  replace_shared(header.recorder_pid, static_cast<std::int32_t>(getpid()), 0);
  release_recorder_lock(header);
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
// A GIF counts in hundredths of a second, and its players show a picture of less than two of them
// for a tenth: for a GIF (`grid` 0.01) every time is put on that grid and a picture that would
// stand less than kShortestGifFrame gives way to the next, so that the GIF lasts what the video
// lasts; its last picture is not named again (the GIF writer would give the copy the delay of the
// picture before), its time is set by -final_delay from `last_duration`. `grid` 0 keeps the times
// as they are.
bool write_list(const Frames& frames, double end, double grid, const std::filesystem::path& list,
                double& last_duration) {
  const auto on_grid = [grid](double time) {
    return grid > 0 ? std::round(time / grid) * grid : time;
  };
  const double shortest = grid > 0 ? kShortestGifFrame : 0.0;
  const double last_end = on_grid(end);
  // The pictures kept, each with its start on the grid.
  std::vector<std::pair<std::size_t, double>> kept;
  for (std::size_t i = 0; i < frames.times.size(); ++i) {
    const double start = on_grid(frames.times[i]);
    if (!kept.empty() && start - kept.back().second < shortest - kTimeSlack) {
      if (kept.size() == 1) continue;  // the first picture stays: this one gives way
      kept.pop_back();                 // the one before gives way to this one
    }
    kept.emplace_back(i, start);
  }
  std::ofstream out(list);
  out << "ffconcat version 1.0\n";
  char line[128];
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const double next = k + 1 < kept.size() ? kept[k + 1].second : last_end;
    double duration = next - kept[k].second;
    if (k + 1 == kept.size()) {
      duration = std::max(duration, on_grid(kShortestLastFrame));
      last_duration = duration;
    }
    std::snprintf(line, sizeof line, "file %06zu.png\noption framerate 1000\nduration %.6f\n",
                  kept[k].first + 1, duration);
    out << line;
  }
  if (grid > 0) {
    out << "\n";
    return static_cast<bool>(out);
  }
  std::snprintf(line, sizeof line, "file %06zu.png\noption framerate 1000\n",
                kept.back().first + 1);
  out << line;
  return static_cast<bool>(out);
}

// ffmpeg's arguments for one output, by its ending.
// `last_duration` is the seconds the last picture of a GIF stands.
std::vector<std::string> encoder_arguments(const std::filesystem::path& out, double last_duration) {
  const std::string ending = out.extension().string();
  if (ending == ".gif") {
    return {"-vf",
            std::string(kScale) +
                ",split[a][b];[a]palettegen=max_colors=16:stats_mode=full[p];"
                "[b][p]paletteuse=dither=none:diff_mode=rectangle",
            "-loop",
            "0",
            "-final_delay",
            std::to_string(std::lround(last_duration / kGifGrid))};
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

// Runs ffmpeg on the list into `out`; false with `error` (naming the file as `named`) when it
// cannot be run or fails.
bool encode(const std::filesystem::path& list, double last_duration,
            const std::filesystem::path& out, const std::filesystem::path& named,
            std::string& error) {
  // The list is the recorder's own, in its private folder: its per-picture options are safe.
  std::vector<std::string> arguments = {"ffmpeg", "-nostdin", "-loglevel",  "error",
                                        "-y",     "-f",       "concat",     "-safe",
                                        "0",      "-i",       list.string()};
  for (std::string& argument : encoder_arguments(out, last_duration))
    arguments.push_back(std::move(argument));
  arguments.insert(arguments.end(), {"-enc_time_base", "1:1000", "-vsync", "vfr",
                                     std::filesystem::absolute(out).string()});
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    // A group of its own: Ctrl-C in the terminal asks the recorder to finish its files, and must
    // not end the encoder that writes them. It dies with the recorder.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    execvp("ffmpeg", argv.data());
    _exit(127);
  }
  if (child < 0) {
    error = "cannot run ffmpeg: " + std::string(std::strerror(errno));
    return false;
  }
  // A signal that asks the recorder to finish (a second Ctrl-C) interrupts the wait, not ffmpeg.
  int status = 0;
  if (wait_for_child(child, &status) != child) {
    error = "cannot run ffmpeg: " + std::string(std::strerror(errno));
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    error = ffmpeg_missing();
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "ffmpeg could not write " + named.string();
    return false;
  }
  return true;
}

// Copies the finished file `from` into a private new file beside `to` and renames it into place.
bool put_in_place(const std::filesystem::path& from, const std::filesystem::path& to,
                  std::string& error) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = from.string() + ": cannot read what ffmpeg wrote: " + std::strerror(errno);
    return false;
  }
  NewFile out = NewFile::beside(to.string(), error);
  std::vector<char> buffer(kCopyBytes);
  bool copied = static_cast<bool>(out);
  while (copied) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = from.string() + ": cannot read: " + std::strerror(errno);
      copied = got == 0;
      break;
    }
    if (!out.write_all(buffer.data(), static_cast<std::size_t>(got))) {
      error = to.string() + ": cannot write: " + std::strerror(errno);
      copied = false;
    }
  }
  ::close(in);
  return copied && out.put_in_place(error);
}

// Removes the private folders of recorders that are gone (killed before they could clean up):
// ours, marked as taken, and with nobody holding their lock.
void sweep_abandoned_folders(const std::filesystem::path& temporary) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(temporary, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kFolderPrefix, 0) != 0) continue;
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat status {};
    const bool ours = fstat(fd, &status) == 0 && status.st_uid == geteuid();
    const bool abandoned = ours && faccessat(fd, kTakenMark, F_OK, AT_SYMLINK_NOFOLLOW) == 0 &&
                           flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (abandoned) std::filesystem::remove_all(entry.path(), error);
    ::close(fd);
  }
}

// The recorder's private folder, locked for as long as the recorder lives and marked as taken.
struct PrivateFolder {
  std::filesystem::path path;
  int fd = -1;
  PrivateFolder() = default;
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  ~PrivateFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
    if (fd >= 0) ::close(fd);
  }
};

bool make_private_folder(PrivateFolder& folder, std::string& error) {
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  sweep_abandoned_folders(temporary);
  std::string pattern = (temporary / (std::string(kFolderPrefix) + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a folder for the pictures: " + std::string(std::strerror(errno));
    return false;
  }
  folder.path = pattern;
  folder.fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const int mark =
      folder.fd < 0 || flock(folder.fd, LOCK_EX) != 0
          ? -1
          : openat(folder.fd, kTakenMark, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (mark < 0) {
    error = "cannot make a folder for the pictures: " + std::string(std::strerror(errno));
    return false;
  }
  ::close(mark);
  return true;
}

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
  // Each file's folder is checked before anything is recorded: a take is never lost at its end
  // to a missing or read-only folder.
  for (const std::filesystem::path& out : outputs) {
    if (!NewFile::beside(out.string(), error)) return false;
  }
  PrivateFolder folder;
  if (!make_private_folder(folder, error)) return false;
  Frames frames;
  frames.folder = folder.path;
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
  const std::filesystem::path gif_list = frames.folder / "frames-gif.ffconcat";
  double last_duration = 0.0;
  double last_gif_duration = 0.0;
  if (!write_list(frames, end, 0.0, list, last_duration) ||
      !write_list(frames, end, kGifGrid, gif_list, last_gif_duration)) {
    error = "cannot write the list of pictures";
    return false;
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::filesystem::path encoded =
        frames.folder / ("take-" + std::to_string(i + 1) + outputs[i].extension().string());
    const bool gif = outputs[i].extension() == ".gif";
    if (!encode(gif ? gif_list : list, last_gif_duration, encoded, outputs[i], error)) {
      return false;
    }
    if (!put_in_place(encoded, outputs[i], error)) return false;
  }
  return true;
}

bool stop_recording(const Display& display, std::string& error) {
  const std::int32_t recorder = load_shared(display.header().recorder_pid);
  if (recorder <= 0 || !recorder_attached(display.header())) {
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
