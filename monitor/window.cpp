// The monitor's window: SDL video, the redraw loop in step with the screen's refresh, the title
// bar, the window's own keys and the keys passed to the display's keyboard. What the picture
// looks like is picture.h's; where it lies in the window is view.h's; the key tables keys.h's.
#include "monitor/window.h"

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "monitor/help_overlay.h"
#include "monitor/keys.h"
#include "monitor/screenshot.h"
#include "monitor/small_icon.h"
#include "monitor/subtitle_bar.h"
#include "monitor/window_manager.h"
#include "platform/machine/controls.h"
#include "platform/machine/display.h"
#include "platform/machine/picture.h"
#include "platform/machine/shared_field.h"
#include "platform/posix/child_wait.h"
#include "platform/posix/display_file.h"
#include "platform/posix/install_layout.h"
#include "platform/posix/shared_wait.h"

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer: no leak check at exit for the window. SDL loads X's extension and
// locale libraries at run time and unloads them at SDL_Quit; the few blocks they keep for the
// display connection then look leaked, with no library left to name them by in a suppression.
// The monitor's own memory is all owned by RAII objects; address and undefined behaviour
// checks stay on.
extern "C" const char* __lsan_default_options() {
  return "leak_check_at_exit=0";
}
#endif

namespace ega {
namespace {

constexpr Uint32 kIdleWaitMs = 32;       // longest sleep between two looks (flips wake it at once)
constexpr Uint64 kFrameIntervalMs = 16;  // ~60 Hz, when the renderer cannot wait for vsync
// With vsync: a floor all the same, since a hidden or minimised window's present may return
// at once; 4 ms leaves screens of up to 240 Hz their every refresh.
constexpr Uint64 kVsyncFloorMs = 4;
constexpr Uint64 kHeartbeatIntervalMs = 100;
constexpr std::int64_t kFlipWaitNs = 200'000'000;  // the flip waker looks whether to end this often
constexpr Uint64 kTitleIntervalMs = 250;  // how often the title follows the attached program
constexpr Uint64 kNoticeMs = 4000;        // how long the title shows a screenshot's path
constexpr double kDesktopFraction = 0.8;  // of the desktop that the window takes at start-up
constexpr int kMinimumWindowWidth = 160;  // pixels
constexpr int kMinimumWindowHeight = 120;
constexpr int kBytesPerPixel = 3;    // the pictures' RGB
constexpr int kWindowIconScale = 4;  // the 16 x 16 icon shown as 64 x 64
constexpr int kWindowIconSize = kSmallIconSize * kWindowIconScale;

constexpr std::uint8_t kEnterKey = 13;

// Without a display server: what to do instead, for a developer in the build folder and for
// a user of the installed copy.
constexpr const char* kNoDisplayServer =
    "ega monitor: no display server (DISPLAY is not set or the X server cannot be reached); ";
constexpr const char* kNoDisplayServerInBuild =
    "run it under xvfb-run, or use scripts/run --headless\n";
constexpr const char* kNoDisplayServerInstalled =
    "start it in a desktop session, or play the series without a window: " EGA_INSTALL_NAME
    " --headless\n";

// SDL's video for as long as the monitor runs.
class SdlVideo {
 public:
  SdlVideo() : ready_(SDL_Init(SDL_INIT_VIDEO) == 0) {}
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  ~SdlVideo() { SDL_Quit(); }
  bool ready() const { return ready_; }

 private:
  bool ready_;
};

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using WindowHandle = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererHandle = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, TextureDeleter>;

// Everything of the display that decides the picture: while none of it changes, neither does
// the picture, and the monitor has nothing to draw.
struct DisplayState {
  std::uint32_t change_counter = 0;
  std::uint8_t mode = 0;
  std::uint8_t visible_page = 0;
  std::uint8_t text_attribute = 0;
  std::uint8_t palette[kColourCount] = {};
  bool blank = false;
  bool operator==(const DisplayState&) const = default;
};

// A thread that sleeps on the display's page flips and wakes the window's loop at each one, so
// that a flip is drawn at the next refresh instead of at the loop's next look. It ends with
// the window.
class FlipWaker {
 public:
  FlipWaker(DisplayHeader& header, Uint32 event_type)
      : header_(header), event_type_(event_type), thread_([this] { run(); }) {}
  FlipWaker(const FlipWaker&) = delete;
  FlipWaker& operator=(const FlipWaker&) = delete;
  ~FlipWaker() {
    stop_ = true;
    wake_all_waiting(header_.flip_count);
    thread_.join();
  }

 private:
  void run() {
    std::uint32_t seen = load_shared(header_.flip_count);
    while (!stop_) {
      wait_for_change(header_.flip_count, seen, kFlipWaitNs);
      const std::uint32_t now = load_shared(header_.flip_count);
      if (now == seen) continue;
      seen = now;
      SDL_Event event{};
      event.type = event_type_;
      SDL_PushEvent(&event);
    }
  }

  DisplayHeader& header_;
  Uint32 event_type_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Monitor {
  Display display;
  WindowHandle window;
  RendererHandle renderer;
  TextureHandle texture;
  ViewOptions view;
  SubtitleBar bar;
  std::string language;  // of the bar's subtitles
  TextureHandle bar_texture;
  bool presenter_keys = true;
  bool swallow_text = false;  // the text of the key press just taken as a command is dropped
  bool help = false;          // the list of commands is shown over the picture
  TextureHandle help_texture;
  std::string badge;  // what the badge on the picture says now; empty: no badge
  std::string shown_badge;
  TextureHandle badge_texture;
  int badge_width = 0;
  int badge_height = 0;
  pid_t recorder = -1;  // the `ega record` started by the record command, while it runs
  std::filesystem::path recording;
  bool vsync = false;
  bool quit = false;
  bool redraw = true;             // the window needs drawing whatever the display did
  bool own_fullscreen = false;    // fullscreen made by the window itself (toggle_fullscreen)
  SDL_Rect windowed{0, 0, 0, 0};  // the window's place before it made its own fullscreen
  std::optional<DisplayState> shown;
  Uint64 last_present = 0;
  Uint64 last_heartbeat = 0;
  Uint64 last_title = 0;
  Uint64 notice_until = 0;
  std::string notice;
  Uint64 screenshot_until = 0;  // the badge names the screenshot just taken until then
  std::string screenshot_name;
  std::string title;
  std::FILE* latency_log = nullptr;  // --latency-log: each flip's time to the screen
  std::uint32_t logged_flip = 0;
  std::unique_ptr<FlipWaker> waker;  // last: it ends before the display it watches
};

DisplayState read_state(DisplayHeader& header) {
  DisplayState state;
  state.change_counter = load_shared(header.change_counter);
  state.mode = header.mode;
  state.visible_page = header.visible_page;
  state.text_attribute = header.text_attribute;
  std::memcpy(state.palette, header.palette, sizeof state.palette);
  state.blank = load_shared(header.blank) != 0;
  return state;
}

// The name of a live process from /proc/PID/comm, printable ASCII only; empty when none.
std::string process_name(std::int32_t pid) {
  if (!process_alive(pid)) return {};
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string raw;
  std::getline(comm, raw);
  std::string name;
  for (const char c : raw) {
    if (c >= ' ' && c <= '~') name += c;
  }
  return name.empty() ? "?" : name;
}

// "EGA monitor - graphics 640 x 350, page 1 - dissolve (pid 4242)", and the notice while one is
// showing. While no program runs, the launcher's note says what it waits for.
std::string describe(const Monitor& monitor, Uint64 now) {
  const DisplayHeader& header = monitor.display.header();
  std::string text = "EGA monitor - ";
  if (header.mode == kModeGraphics) {
    text += "graphics 640 x 350, page " + std::to_string(header.visible_page & 1);
  } else {
    text += "text 80 x 25";
  }
  const std::int32_t pid = load_shared(monitor.display.header().program_pid);
  const std::string name = process_name(pid);
  const std::string note = name.empty() ? launcher_note(header) : std::string();
  if (!name.empty()) {
    text += " - " + name + " (pid " + std::to_string(pid) + ")";
  } else {
    text += note.empty() ? " - no program" : " - " + note;
  }
  text += monitor.view.square ? " [square pixels" : " [4:3";
  text += monitor.view.integer ? ", integer scale]" : "]";
  text += " - speed " + speed_name(speed_in_force(header));
  const ControlState controls = read_controls(header);
  if (controls.blank) {
    text += " - blank (any key shows the picture again)";
  } else if (controls.paused) {
    text += " - paused (any key resumes)";
  }
  if (monitor.recorder > 0) text += " - recording";
  if (now < monitor.notice_until) text += " - " + monitor.notice;
  return text;
}

// What the badge on the picture says, for a projector's fullscreen where no title is seen:
// blank or paused, the speed when it is not 1 (of a program that runs: between programs the
// machine has no pace), recording, a screenshot just taken. Empty when none of these holds.
std::string badge_text(const Monitor& monitor, Uint64 now) {
  const DisplayHeader& header = monitor.display.header();
  const ControlState controls = read_controls(header);
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "  ") + part; };
  if (process_alive(load_shared(header.program_pid))) {
    if (controls.blank) {
      add("blank");
    } else if (controls.paused) {
      add("paused");
    }
    if (const std::uint32_t speed = speed_in_force(header); speed != kSpeedOne) {
      add("speed " + speed_name(speed));
    }
  }
  if (monitor.recorder > 0) add("recording");
  if (now < monitor.screenshot_until) add(monitor.screenshot_name);
  return text;
}

void update_title(Monitor& monitor, Uint64 now) {
  const std::string title = describe(monitor, now);
  if (title == monitor.title) return;
  monitor.title = title;
  SDL_SetWindowTitle(monitor.window.get(), title.c_str());
}

// Tells the world the monitor is alive: the heartbeat, and its pid again should another
// monitor that came and went have cleared it.
void beat_heart(Monitor& monitor) {
  DisplayHeader& header = monitor.display.header();
  add_shared(header.monitor_heartbeat, 1u);
  replace_shared(header.monitor_pid, 0, static_cast<std::int32_t>(getpid()));
}

void take_screenshot(Monitor& monitor, Uint64 now) {
  std::string error;
  // With the bar on, the screenshots show it under the picture, drawn for their width.
  const Picture* bar = nullptr;
  if (monitor.bar.on()) {
    bar = &monitor.bar.picture(monitor.display.memory(), kScreenWidth, bar_height(kScreenWidth));
  }
  const std::filesystem::path path =
      write_screenshots(monitor.display.memory(), screenshot_folder(), error, bar);
  if (path.empty()) {
    monitor.notice = "screenshot failed: " + error;
    std::fprintf(stderr, "ega monitor: %s\n", monitor.notice.c_str());
  } else {
    monitor.notice = "screenshot " + path.string();
    monitor.screenshot_name = "screenshot " + path.filename().string();
    monitor.screenshot_until = now + kNoticeMs;
    std::printf("ega monitor: screenshot written to %s and its raw twin\n", path.c_str());
    std::fflush(stdout);
  }
  monitor.notice_until = now + kNoticeMs;
}

// Fullscreen and back. Where nobody honours the request (a bare X server), the window makes
// its fullscreen itself: borderless, over the whole screen, so that its real size and the size
// the picture is drawn for stay the same.
void toggle_fullscreen(Monitor& monitor) {
  SDL_Window* window = monitor.window.get();
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (monitor.own_fullscreen) {
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, monitor.windowed.w, monitor.windowed.h);
    SDL_SetWindowPosition(window, monitor.windowed.x, monitor.windowed.y);
    monitor.own_fullscreen = false;
  } else if (full) {
    SDL_SetWindowFullscreen(window, 0);
  } else if (fullscreen_is_honoured(window)) {
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_GetWindowPosition(window, &monitor.windowed.x, &monitor.windowed.y);
    SDL_GetWindowSize(window, &monitor.windowed.w, &monitor.windowed.h);
    SDL_Rect screen{0, 0, 0, 0};
    SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &screen);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
    monitor.own_fullscreen = true;
  }
  monitor.redraw = true;
}

// Shows a short notice in the title.
void tell(Monitor& monitor, const std::string& notice, Uint64 now) {
  monitor.notice = notice;
  monitor.notice_until = now + kNoticeMs;
}

// Turns the subtitle bar off, or on in the monitor's language, saying in the title and on
// standard error what could not be loaded.
void toggle_subtitles(Monitor& monitor, Uint64 now) {
  if (monitor.bar.on()) {
    monitor.bar.turn_off();
    return;
  }
  std::string error;
  std::string warning;
  const bool on = monitor.bar.turn_on(monitor.language, error, warning);
  const std::string notice = on ? warning : "no subtitles: " + error;
  if (notice.empty()) return;
  tell(monitor, notice, now);
  std::fprintf(stderr, "ega monitor: %s\n", notice.c_str());
}

// The window's own icon (_NET_WM_ICON under X), the series' small icon at whole multiples so
// that its pixels stay sharp; the taskbar shows it beside the desktop entry's.
void set_window_icon(SDL_Window* window) {
  std::vector<Uint32> pixels(static_cast<std::size_t>(kWindowIconSize) * kWindowIconSize);
  for (int y = 0; y < kWindowIconSize; ++y) {
    for (int x = 0; x < kWindowIconSize; ++x) {
      pixels[static_cast<std::size_t>(y) * kWindowIconSize + x] =
          small_icon_pixel(x / kWindowIconScale, y / kWindowIconScale);
    }
  }
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kWindowIconSize, kWindowIconSize, 32,
                                         kWindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;  // a window without its icon is still the window
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// The `ega` command that records: beside this program in the build folder, in bin/ of an
// installed copy (given relative to this program's folder), else the one on PATH.
std::string recorder_program() {
  const std::filesystem::path folder = own_folder();
  const std::filesystem::path installed =
      folder.empty() ? std::filesystem::path() : folder / EGA_BIN_FROM_PROGRAMS;
  return find_program("ega", {folder, installed}).string();
}

// The record command: starts `ega record` on a new file in the screenshot folder, or asks the
// one running to finish its file.
void toggle_recording(Monitor& monitor, Uint64 now) {
  if (monitor.recorder > 0) {
    kill(monitor.recorder, SIGINT);
    tell(monitor, "finishing the recording " + monitor.recording.string(), now);
    return;
  }
  const std::string program = recorder_program();
  if (program.empty()) {
    tell(monitor, "cannot record: the ega command is neither beside the window nor on PATH", now);
    return;
  }
  monitor.recording = screenshot_folder() / ("ega-recording-" + timestamp_name() + ".mp4");
  const std::string out = monitor.recording.string();
  const pid_t child = fork();
  if (child == 0) {
    execl(program.c_str(), "ega", "record", out.c_str(), static_cast<char*>(nullptr));
    std::fprintf(stderr, "ega monitor: cannot start %s: %s\n", program.c_str(),
                 std::strerror(errno));
    _exit(127);
  }
  if (child < 0) {
    tell(monitor, "cannot start a recording", now);
    return;
  }
  monitor.recorder = child;
  tell(monitor, "recording to " + out + " (Ctrl+F5 ends it)", now);
}

// Notices the end of the recorder that the window started, and says how it went.
void reap_recorder(Monitor& monitor, Uint64 now) {
  if (monitor.recorder <= 0) return;
  int status = 0;
  if (waitpid(monitor.recorder, &status, WNOHANG) != monitor.recorder) return;
  monitor.recorder = -1;
  const bool written = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  tell(monitor,
       (written ? "recording written to " : "recording failed: ") + monitor.recording.string(),
       now);
}

void change_speed(Monitor& monitor, bool faster, Uint64 now) {
  DisplayHeader& header = monitor.display.header();
  const std::uint32_t speed = next_speed_step(speed_in_force(header), faster);
  set_live_speed(header, speed);
  tell(monitor, "speed " + speed_name(speed) + " from now on", now);
}

// Step: one frame while paused; a running machine is paused first, so that pressing the key
// again and again goes frame by frame.
void step(Monitor& monitor) {
  DisplayHeader& header = monitor.display.header();
  if (!step_frame(header)) set_paused(header, true);
}

void run_command(Monitor& monitor, WindowCommand command, Uint64 now) {
  switch (command) {
    case WindowCommand::kToggleSubtitles:
      toggle_subtitles(monitor, now);
      break;
    case WindowCommand::kTogglePause:
      toggle_pause(monitor.display.header());
      break;
    case WindowCommand::kStep:
      step(monitor);
      break;
    case WindowCommand::kStop:
      request_stop(monitor.display.header());
      tell(monitor, "stop: the program ends, the launcher shows the menu again", now);
      break;
    case WindowCommand::kSlower:
    case WindowCommand::kFaster:
      change_speed(monitor, command == WindowCommand::kFaster, now);
      break;
    case WindowCommand::kRecord:
      toggle_recording(monitor, now);
      break;
    case WindowCommand::kHelp:
      monitor.help = !monitor.help;
      break;
    case WindowCommand::kToggleSquare:
      monitor.view.square = !monitor.view.square;
      break;
    case WindowCommand::kToggleInteger:
      monitor.view.integer = !monitor.view.integer;
      break;
    case WindowCommand::kToggleFullscreen:
      toggle_fullscreen(monitor);
      break;
    case WindowCommand::kScreenshot:
      take_screenshot(monitor, now);
      break;
    case WindowCommand::kNone:
      break;
  }
  monitor.redraw = true;
  update_title(monitor, now);  // the new state at once
}

// True when a key typed now may go into the display's keyboard: while a program runs, or for
// the launcher's choice while it waits for one (one key at a time). Keys typed while nothing
// reads them would otherwise wait for the next program and answer its prompts unasked.
bool may_type(const Monitor& monitor) {
  const DisplayHeader& header = monitor.display.header();
  if (process_alive(load_shared(header.program_pid))) return true;
  return process_alive(load_shared(header.launcher_pid)) && keys_waiting(header) == 0;
}

void type(Monitor& monitor, const std::uint8_t* bytes, std::size_t count) {
  if (may_type(monitor)) push_keys(monitor.display.header(), bytes, count);
}

// Esc leaves fullscreen and closes the key list; true when it did either (it then reaches no
// program).
bool escape(Monitor& monitor) {
  const bool full = monitor.own_fullscreen ||
                    (SDL_GetWindowFlags(monitor.window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!full && !monitor.help) return false;
  if (full) toggle_fullscreen(monitor);
  monitor.help = false;
  monitor.redraw = true;
  return true;
}

// A presenter's key: Enter (only when none waits already, so that a remote pressed again and
// again goes on once, not through every prompt), back, restart, blank. False for other keys.
bool presenter_key(Monitor& monitor, SDL_Keycode key, std::uint16_t modifiers) {
  DisplayHeader& header = monitor.display.header();
  const Uint64 now = SDL_GetTicks64();
  const PresenterCommand command = presenter_command(key, modifiers);
  switch (command) {
    case PresenterCommand::kNone:
      return false;
    case PresenterCommand::kBack:
    case PresenterCommand::kRestart:
      // A seek is the running program's; between programs (the menu) there is none to move.
      if (process_alive(load_shared(header.program_pid))) {
        const bool back = command == PresenterCommand::kBack;
        request_seek(header, back ? kSeekBack : kSeekRestart);
        tell(monitor, back ? "back one prompt" : "the lesson again from its title", now);
      }
      break;
    case PresenterCommand::kBlank:
      if (process_alive(load_shared(header.program_pid))) toggle_blank(header);
      break;
    case PresenterCommand::kEnter:
      // A paused machine takes the key as the resume.
      if (take_resume_key(header)) break;
      if (!enter_waiting(header)) type(monitor, &kEnterKey, 1);
      break;
  }
  monitor.swallow_text = true;  // Space, B and . type text too
  monitor.redraw = true;
  update_title(monitor, now);
  return true;
}

void on_key_down(Monitor& monitor, const SDL_KeyboardEvent& event) {
  const SDL_Keycode key = event.keysym.sym;
  const std::uint16_t modifiers = event.keysym.mod;
  monitor.swallow_text = false;
  if (key == SDLK_ESCAPE && (modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT)) == 0 &&
      escape(monitor)) {
    return;
  }
  const WindowCommand command = window_command(key, modifiers);
  if (command != WindowCommand::kNone) {
    if (event.repeat == 0) run_command(monitor, command, SDL_GetTicks64());
    return;
  }
  DisplayHeader& header = monitor.display.header();
  if (is_break(key, modifiers)) {
    take_resume_key(header);
    press_break(header);
    return;
  }
  if (monitor.presenter_keys && presenter_key(monitor, key, modifiers)) return;
  // The text input event of the same key press follows this one: it is dropped with it.
  if (!is_modifier_key(key) && take_resume_key(header)) {
    monitor.swallow_text = true;
    update_title(monitor, SDL_GetTicks64());
    return;
  }
  const KeyBytes bytes = key_bytes(key, modifiers);
  if (bytes.count > 0) type(monitor, bytes.bytes, static_cast<std::size_t>(bytes.count));
}

// Where the picture and the subtitle bar (when on) lie in an output of width x height pixels.
BarPlacement placements(const Monitor& monitor, int width, int height) {
  return monitor.bar.on() ? place_picture_and_bar(width, height, monitor.view)
                          : BarPlacement{place_picture(width, height, monitor.view), {}};
}

Placement picture_placement(const Monitor& monitor, int width, int height) {
  return placements(monitor, width, height).picture;
}

// A click or tap: on the Enter button that the lesson draws, Enter; while paused, any click
// resumes instead.
void on_click(Monitor& monitor, int x, int y) {
  DisplayHeader& header = monitor.display.header();
  if (take_resume_key(header)) {
    update_title(monitor, SDL_GetTicks64());
    return;
  }
  int window_width = 0;
  int window_height = 0;
  SDL_GetWindowSize(monitor.window.get(), &window_width, &window_height);
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(monitor.renderer.get(), &width, &height);
  if (window_width <= 0 || window_height <= 0) return;
  const Placement place = picture_placement(monitor, width, height);
  if (place.width <= 0 || place.height <= 0) return;
  // Window points to output pixels (they differ on a high-density screen), then to the screen.
  const double pixel_x = x * static_cast<double>(width) / window_width;
  const double pixel_y = y * static_cast<double>(height) / window_height;
  const int screen_x = static_cast<int>((pixel_x - place.x) * kScreenWidth / place.width);
  const int screen_y = static_cast<int>((pixel_y - place.y) * kScreenHeight / place.height);
  if (header.mode == kModeGraphics && on_enter_button(screen_x, screen_y) &&
      !enter_waiting(header)) {
    type(monitor, &kEnterKey, 1);
  }
}

void on_text(Monitor& monitor, const char* text) {
  if (std::exchange(monitor.swallow_text, false)) return;
  std::uint8_t bytes[SDL_TEXTINPUTEVENT_TEXT_SIZE];
  const int count = text_bytes(text, bytes, static_cast<int>(sizeof bytes));
  if (count > 0) type(monitor, bytes, static_cast<std::size_t>(count));
}

bool create_texture(Monitor& monitor) {
  monitor.texture.reset(SDL_CreateTexture(monitor.renderer.get(), SDL_PIXELFORMAT_RGB24,
                                          SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                          kScreenHeight));
  if (!monitor.texture) return false;
  SDL_SetTextureScaleMode(monitor.texture.get(), SDL_ScaleModeNearest);
  // The help: drawn once, shown over the picture while asked for.
  monitor.help_texture.reset(SDL_CreateTexture(monitor.renderer.get(), SDL_PIXELFORMAT_RGBA32,
                                               SDL_TEXTUREACCESS_STATIC, kScreenWidth,
                                               kScreenHeight));
  if (monitor.help_texture) {
    const std::vector<std::string_view> lines(std::begin(kWindowHelp), std::end(kWindowHelp));
    const std::vector<std::uint8_t> rgba = help_overlay(lines);
    SDL_UpdateTexture(monitor.help_texture.get(), nullptr, rgba.data(),
                      kScreenWidth * kOverlayBytesPerPixel);
    SDL_SetTextureBlendMode(monitor.help_texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(monitor.help_texture.get(), SDL_ScaleModeNearest);
  }
  return true;
}

void on_event(Monitor& monitor, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      monitor.quit = true;
      break;
    case SDL_KEYDOWN:
      on_key_down(monitor, event.key);
      break;
    case SDL_TEXTINPUT:
      on_text(monitor, event.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) on_click(monitor, event.button.x, event.button.y);
      break;
    case SDL_WINDOWEVENT:
    case SDL_RENDER_TARGETS_RESET:
      monitor.redraw = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // The renderer lost its textures.
      if (!create_texture(monitor)) monitor.quit = true;
      monitor.bar_texture.reset();
      monitor.redraw = true;
      break;
    default:
      break;
  }
}

// Draws the subtitle bar into its place, pixel for pixel.
void present_bar(Monitor& monitor, const Placement& place) {
  const Picture& bar = monitor.bar.picture(monitor.display.memory(), place.width, place.height);
  if (bar.width != place.width || bar.height != place.height || bar.width == 0) return;
  int texture_width = 0;
  int texture_height = 0;
  if (monitor.bar_texture) {
    SDL_QueryTexture(monitor.bar_texture.get(), nullptr, nullptr, &texture_width, &texture_height);
  }
  if (texture_width != bar.width || texture_height != bar.height) {
    monitor.bar_texture.reset(SDL_CreateTexture(monitor.renderer.get(), SDL_PIXELFORMAT_RGB24,
                                                SDL_TEXTUREACCESS_STREAMING, bar.width,
                                                bar.height));
    if (!monitor.bar_texture) return;
  }
  SDL_UpdateTexture(monitor.bar_texture.get(), nullptr, bar.rgb.data(), bar.width * kBytesPerPixel);
  const SDL_Rect target{place.x, place.y, place.width, place.height};
  SDL_RenderCopy(monitor.renderer.get(), monitor.bar_texture.get(), nullptr, &target);
}

// With --latency-log: the flip just presented, and the microseconds from the program's flip to
// the end of the present, one line each.
void log_latency(Monitor& monitor) {
  if (monitor.latency_log == nullptr) return;
  DisplayHeader& header = monitor.display.header();
  const std::uint32_t flip = load_shared(header.flip_count);
  if (flip == monitor.logged_flip) return;
  monitor.logged_flip = flip;
  const auto flipped = static_cast<std::int64_t>(load_shared(header.flip_time));
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::int64_t now_ns = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
  std::fprintf(monitor.latency_log, "%u %lld\n", flip,
               static_cast<long long>((now_ns - flipped) / 1000));
  std::fflush(monitor.latency_log);
}

// True while the program runs itself again to a seek's prompt: the picture on view is kept
// until the prompt's picture is there, so that the replay never flashes.
bool holding_picture(const Monitor& monitor) {
  return seek_in_progress(monitor.display.header(), process_alive);
}

// The badge in the top right corner of the picture, in the window only: whole multiples of the
// font's pixels, about as large against the picture as the machine's own text.
void present_badge(Monitor& monitor, const Placement& place) {
  if (monitor.badge.empty()) return;
  if (!monitor.badge_texture || monitor.badge != monitor.shown_badge) {
    const Overlay badge = badge_overlay(monitor.badge);
    monitor.badge_texture.reset(SDL_CreateTexture(monitor.renderer.get(), SDL_PIXELFORMAT_RGBA32,
                                                  SDL_TEXTUREACCESS_STATIC, badge.width,
                                                  badge.height));
    if (!monitor.badge_texture) return;
    SDL_UpdateTexture(monitor.badge_texture.get(), nullptr, badge.rgba.data(),
                      badge.width * kOverlayBytesPerPixel);
    SDL_SetTextureBlendMode(monitor.badge_texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(monitor.badge_texture.get(), SDL_ScaleModeNearest);
    monitor.badge_width = badge.width;
    monitor.badge_height = badge.height;
  }
  const int scale = std::max(1, place.width / kScreenWidth);
  const int width = std::min(monitor.badge_width * scale, place.width);
  const int height = std::min(monitor.badge_height * scale, place.height);
  const int margin = 2 * scale;
  const SDL_Rect target{place.x + place.width - width - margin, place.y + margin, width, height};
  SDL_RenderCopy(monitor.renderer.get(), monitor.badge_texture.get(), nullptr, &target);
}

// Draws what the display shows now and presents it at the next refresh. While a seek's
// replay runs, the picture and the bar stay as they were.
void present(Monitor& monitor) {
  const Uint64 interval = monitor.vsync ? kVsyncFloorMs : kFrameIntervalMs;
  const Uint64 since = SDL_GetTicks64() - monitor.last_present;
  if (since < interval) SDL_Delay(static_cast<Uint32>(interval - since));
  const bool hold = holding_picture(monitor) && monitor.shown;
  // The state is taken before the picture: a change made while copying shows next time.
  const DisplayState state = hold ? *monitor.shown : read_state(monitor.display.header());
  if (!hold) {
    const Picture picture = render_visible(monitor.display.memory());
    if (picture.width == kScreenWidth && picture.height == kScreenHeight) {
      SDL_UpdateTexture(monitor.texture.get(), nullptr, picture.rgb.data(),
                        kScreenWidth * kBytesPerPixel);
    }
  }
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(monitor.renderer.get(), &width, &height);
  const BarPlacement both = placements(monitor, width, height);
  const Placement& place = both.picture;
  const SDL_Rect target{place.x, place.y, place.width, place.height};
  SDL_SetRenderDrawColor(monitor.renderer.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(monitor.renderer.get());
  // Blank: the picture's place stays black.
  if (!state.blank) SDL_RenderCopy(monitor.renderer.get(), monitor.texture.get(), nullptr, &target);
  if (monitor.bar.on()) {
    if (hold && monitor.bar_texture) {
      const SDL_Rect bar_target{both.bar.x, both.bar.y, both.bar.width, both.bar.height};
      SDL_RenderCopy(monitor.renderer.get(), monitor.bar_texture.get(), nullptr, &bar_target);
    } else {
      present_bar(monitor, both.bar);
    }
  }
  present_badge(monitor, place);
  monitor.shown_badge = monitor.badge;
  if (monitor.help && monitor.help_texture) {
    SDL_RenderCopy(monitor.renderer.get(), monitor.help_texture.get(), nullptr, &target);
  }
  SDL_RenderPresent(monitor.renderer.get());
  log_latency(monitor);
  monitor.shown = state;
  monitor.redraw = false;
  monitor.last_present = SDL_GetTicks64();
}

bool needs_present(Monitor& monitor) {
  if (monitor.redraw || !monitor.shown || monitor.badge != monitor.shown_badge) return true;
  return !holding_picture(monitor) && read_state(monitor.display.header()) != *monitor.shown;
}

// The regular chores between frames: the heartbeat and the title.
void keep_time(Monitor& monitor) {
  const Uint64 now = SDL_GetTicks64();
  if (now - monitor.last_heartbeat >= kHeartbeatIntervalMs) {
    beat_heart(monitor);
    monitor.last_heartbeat = now;
  }
  reap_recorder(monitor, now);
  monitor.badge = badge_text(monitor, now);
  if (now - monitor.last_title >= kTitleIntervalMs) {
    update_title(monitor, now);
    monitor.last_title = now;
  }
}

bool open_window(Monitor& monitor, const MonitorOptions& options) {
  SDL_Rect desktop{0, 0, kAspectWidth, kAspectHeight};
  SDL_GetDisplayUsableBounds(0, &desktop);
  const int scale = initial_scale(desktop.w, desktop.h, options.view, kDesktopFraction);
  const Placement unit = unit_picture(options.view);
  const int width = unit.width * scale;
  const int height = unit.height * scale + (monitor.bar.on() ? bar_height(width) : 0);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  monitor.window.reset(SDL_CreateWindow("EGA monitor", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, width, height, flags));
  if (!monitor.window) return false;
  SDL_SetWindowMinimumSize(monitor.window.get(), kMinimumWindowWidth, kMinimumWindowHeight);
  set_window_icon(monitor.window.get());
  monitor.renderer.reset(SDL_CreateRenderer(monitor.window.get(), -1,
                                            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  if (!monitor.renderer) {
    monitor.renderer.reset(SDL_CreateRenderer(monitor.window.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (!monitor.renderer) return false;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(monitor.renderer.get(), &info);
  monitor.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  return create_texture(monitor);
}

}  // namespace

int run_monitor(const MonitorOptions& options) {
  // A window needs a display server: X, or Wayland where one is announced. SDL's other
  // drivers (the console's frame buffer, off-screen) would show nothing to anybody.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool on_wayland = wayland != nullptr && *wayland != '\0';
  SDL_SetHint(SDL_HINT_VIDEODRIVER, on_wayland ? "x11,wayland" : "x11");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A full-screen monitor stays on view when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window's class is the desktop entry's StartupWMClass, so that a taskbar links the two
  // (SDL reads it from the environment when its video starts).
  setenv("SDL_VIDEO_X11_WMCLASS", EGA_INSTALL_NAME, 1);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", EGA_INSTALL_NAME, 1);
  SdlVideo video;
  if (!video.ready()) {
    std::fputs(kNoDisplayServer, stderr);
    std::fputs(in_build_tree() ? kNoDisplayServerInBuild : kNoDisplayServerInstalled, stderr);
    return 1;
  }
  Monitor monitor;
  std::string error;
  monitor.display = Display::open(default_display_path(), DisplayRole::kMonitor, error);
  if (!monitor.display) {
    std::fprintf(stderr, "ega monitor: %s\n", error.c_str());
    return 1;
  }
  monitor.view = options.view;
  monitor.language = options.subtitles.empty() ? kDefaultLanguage : options.subtitles;
  // A lesson folder that cannot be followed is said and left out: its lesson still plays.
  std::vector<std::filesystem::path> folders;
  for (const char* name : kSeriesLessonFolders)
    folders.push_back(run_time_folder() / "lessons" / name);
  folders.insert(folders.end(), options.lesson_folders.begin(), options.lesson_folders.end());
  for (const std::filesystem::path& folder : folders) {
    if (!monitor.bar.follow_lesson_folder(folder, error)) {
      std::fprintf(stderr, "ega monitor: %s\n", error.c_str());
    }
  }
  std::string warning;
  if (!options.subtitles.empty() && !monitor.bar.turn_on(monitor.language, error, warning)) {
    std::fprintf(stderr, "ega monitor: %s\n", error.c_str());
    return 1;
  }
  if (!warning.empty()) std::fprintf(stderr, "ega monitor: %s\n", warning.c_str());
  monitor.presenter_keys = options.presenter_keys;
  if (!open_window(monitor, options)) {
    std::fprintf(stderr, "ega monitor: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  if (!options.latency_log.empty()) {
    monitor.latency_log = std::fopen(options.latency_log.c_str(), "w");
    if (monitor.latency_log == nullptr) {
      std::fprintf(stderr, "ega monitor: cannot write %s: %s\n", options.latency_log.c_str(),
                   std::strerror(errno));
      return 1;
    }
  }
  const Uint32 flip_event = SDL_RegisterEvents(1);
  if (flip_event != static_cast<Uint32>(-1)) {
    monitor.logged_flip = load_shared(monitor.display.header().flip_count);
    monitor.waker = std::make_unique<FlipWaker>(monitor.display.header(), flip_event);
  }
  SDL_StartTextInput();
  while (!monitor.quit) {
    SDL_Event event;
    // Idle: sleep until an event comes or it is time to look at the display again.
    if (!needs_present(monitor) && SDL_WaitEventTimeout(&event, kIdleWaitMs) == 1) {
      on_event(monitor, event);
    }
    while (SDL_PollEvent(&event) == 1) on_event(monitor, event);
    keep_time(monitor);
    if (!monitor.quit && needs_present(monitor)) present(monitor);
  }
  // A recording still running is finished: its file is written before the window goes, even
  // when a signal (the launcher's Ctrl-C) comes while the window waits for it.
  if (monitor.recorder > 0) {
    kill(monitor.recorder, SIGINT);
    wait_for_child(monitor.recorder, nullptr);
  }
  monitor.waker.reset();
  if (monitor.latency_log != nullptr) std::fclose(monitor.latency_log);
  return 0;
}

}  // namespace ega
